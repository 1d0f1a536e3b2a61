/*
 * Turns loosely typed JSON into typed records, or returns nullopt with a description in problem.
 * Each reader checks the container's shape before indexing it, then passes elements through the
 * small converters Text, Number and Parsed, which report failure by returning false. Callers
 * should read problem only after a nullopt, because success leaves it untouched.
 */
#include "account/ReplyReading.h"

#include <charconv>
#include <limits>

namespace Http2 {
namespace {

std::string KindOf(const nlohmann::json& v) {
  return v.type_name();
}

// "As text": a string's characters or a number's decimal form.
bool Text(const nlohmann::json& v, std::string& out) {
  if (v.is_string()) {
    out = v.get<std::string>();
    return true;
  }
  if (v.is_number()) {
    // dump gives the number's JSON spelling, so an id sent as 42 and one sent as "42" both end up
    // as the same text.
    out = v.dump();
    return true;
  }
  return false;
}

// "As a number": a JSON integer within the field's range.
template <typename Int>
bool Number(const nlohmann::json& v, Int& out) {
  // Floating-point values are refused even when whole: 5.0 fails where 5 passes.
  if (!v.is_number_integer()) return false;
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    // Values above the signed 64-bit range exist only in this unsigned form, so it is compared
    // before any narrowing. With a 32-bit Int, 3000000000 exceeds 2147483647 and is refused
    // instead of wrapping negative.
    if (u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return false;
    out = static_cast<Int>(u);
    return true;
  }
  const auto i = v.get<std::int64_t>();
  if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max()) return false;
  out = static_cast<Int>(i);
  return true;
}

// "Parsed": the text form read as a decimal integer (a number or a string of digits).
template <typename Int>
bool Parsed(const nlohmann::json& v, Int& out) {
  if (v.is_number()) return Number(v, out);
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  const char* begin = s.data();
  const char* end = s.data() + s.size();
  // from_chars rejects a leading plus sign, so it is skipped here; a lone "+" then leaves an empty
  // range, which fails.
  if (begin != end && *begin == '+') ++begin;
  auto [stop, ec] = std::from_chars(begin, end, out);
  // Requiring stop == end refuses trailing characters: "12a" parses 12 but stops at the "a".
  // Blanks around the digits fail too.
  return !s.empty() && ec == std::errc() && stop == end;
}

void Bad(std::string& problem, std::size_t position, const char* field, const char* wanted,
         const nlohmann::json& v) {
  problem = "data[" + std::to_string(position) + "] " + field + ": " + wanted + " expected, got " +
            KindOf(v);
}

}  // namespace

std::optional<ReplyHead> ReadReplyHead(const nlohmann::json& reply, std::string& problem) {
  if (!reply.is_array()) {
    problem = "the reply is a " + KindOf(reply) + ", not an array";
    return std::nullopt;
  }
  // Only the first two elements are read here, so a reply without data still yields its code and
  // message.
  if (reply.size() < 2) {
    problem = "the reply has " + std::to_string(reply.size()) + " elements, at least 2 expected";
    return std::nullopt;
  }
  ReplyHead head;
  if (!Number(reply[0], head.code)) {
    problem = "reply[0] code: integer expected, got " + KindOf(reply[0]);
    return std::nullopt;
  }
  if (reply[1].is_string()) {
    head.message = reply[1].get<std::string>();
  } else if (!reply[1].is_null()) {
    problem = "reply[1] message: string expected, got " + KindOf(reply[1]);
    return std::nullopt;
  }
  return head;
}

std::optional<wire::LoginCallBack> ReadLoginData(const nlohmann::json& d, std::string& problem) {
  if (!d.is_array()) {
    problem = "data is a " + KindOf(d) + ", not an array";
    return std::nullopt;
  }
  // Must come before the table below, since indexing a const array past its end is undefined.
  // Extra elements are accepted and ignored.
  if (d.size() < wire::kLoginDataCount) {
    problem = "data has " + std::to_string(d.size()) + " elements, 13 expected";
    return std::nullopt;
  }
  wire::LoginCallBack r;
  struct Field {
    const char* name;
    const char* wanted;
    bool ok;
  };
  // Building the table performs every conversion, in order; each row's index must equal its
  // position in d because the loop reports i as the failing position.
  const Field fields[] = {
      {"用户id", "text", Text(d[0], r.用户id)},
      {"用户令牌", "text", Text(d[1], r.用户令牌)},
      {"(unused)", "number", Number(d[2], r.令牌有效期)},
      {"当前服务器时间", "integer", Parsed(d[3], r.当前服务器时间)},
      {"用户名称", "text", Text(d[4], r.用户名称)},
      {"用户性别", "number", Number(d[5], r.用户性别)},
      {"用户出生年月日时间戳", "integer", Parsed(d[6], r.用户出生年月日时间戳)},
      {"用户学校", "text", Text(d[7], r.用户学校)},
      {"用户班级", "text", Text(d[8], r.用户班级)},
      {"用户联系方式", "text", Text(d[9], r.用户联系方式)},
      {"教师名字", "text", Text(d[10], r.教师名字)},
      {"教师联系方式", "text", Text(d[11], r.教师联系方式)},
      {"儿童锁", "integer", Parsed(d[12], r.儿童锁)},
  };
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    // The first failing field decides the message, and the partly filled record is dropped.
    if (!fields[i].ok) {
      Bad(problem, i, fields[i].name, fields[i].wanted, d[i]);
      return std::nullopt;
    }
  }
  return r;
}

std::optional<wire::PingPongCallBack> ReadPingPongData(const nlohmann::json& d,
                                                       std::string& problem) {
  if (!d.is_array() || d.empty()) {
    problem = d.is_array() ? "data is empty" : "data is a " + KindOf(d) + ", not an array";
    return std::nullopt;
  }
  wire::PingPongCallBack r;
  if (!Parsed(d[0], r.当前服务器时间)) {
    Bad(problem, 0, "当前服务器时间", "integer", d[0]);
    return std::nullopt;
  }
  return r;
}

}  // namespace Http2
