/*
 * Turns account requests and replies into masked MessagePack bytes and back. A request body
 * travels without its array header, so its decoder must know the field count beforehand, while a
 * reply keeps the header and describes itself. Requests are read through msgpack objects with
 * strict types, replies through JSON with looser readers for the data array. No field names are
 * sent: position alone ties a value to its field, so an encoder and its decoder must change
 * together. Malformed bodies end as an empty optional.
 */
#include "account/wire/Wire.h"

#include <charconv>
#include <limits>
#include <msgpack.hpp>

namespace wire {

void Mask(std::span<std::uint8_t> bytes, std::uint8_t mask) {
  for (auto& b : bytes) b ^= mask;
}

namespace {

using Packer = msgpack::packer<msgpack::sbuffer>;

// Copies, because the sbuffer frees its memory when the calling Serialize returns.
Bytes ToBytes(const msgpack::sbuffer& buffer) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(buffer.data());
  return Bytes(p, p + buffer.size());
}

// The length written is in bytes, not characters, as MessagePack requires for UTF-8 text. An empty
// string goes out as a zero-length string, not as nil.
void PackText(Packer& pk, const std::string& text) {
  pk.pack_str(static_cast<std::uint32_t>(text.size()));
  pk.pack_str_body(text.data(), static_cast<std::uint32_t>(text.size()));
}

// Unmasks the body, puts the array header back in front and unpacks exactly one array of
// `count` elements. Limits keep a hostile body from making the decoder allocate much.
std::optional<msgpack::object_handle> UnpackRecord(std::span<const std::uint8_t> body,
                                                   std::uint8_t mask, std::size_t count) {
  // The one-byte header has four bits for the count. A count of 16 would give 0x90 | 16 = 0x90,
  // the header of an empty array.
  if (body.empty() || count == 0 || count > 15) return std::nullopt;
  std::string buffer;
  buffer.reserve(body.size() + 1);
  // For three fields this is 0x93, the byte EncodeRequest cut off.
  buffer.push_back(static_cast<char>(0x90 | count));
  for (auto b : body) buffer.push_back(static_cast<char>(b ^ mask));
  // In order: array elements, map entries, string bytes, binary bytes, extension bytes, nesting
  // depth. A text field longer than 4096 bytes therefore fails the whole record.
  const msgpack::unpack_limit limit(16, 0, 4096, 0, 0, 2);
  try {
    std::size_t offset = 0;
    // Without a reference function msgpack copies strings into the handle's own zone, so the
    // handle stays valid after the local buffer is gone.
    msgpack::object_handle handle =
        msgpack::unpack(buffer.data(), buffer.size(), offset, nullptr, nullptr, limit);
    // unpack stops after the first value; bytes left over mean the body holds more fields than the
    // record has.
    if (offset != buffer.size()) return std::nullopt;
    const msgpack::object& o = handle.get();
    if (o.type != msgpack::type::ARRAY || o.via.array.size != count) return std::nullopt;
    return handle;
  } catch (...) {
    // msgpack reports truncated, malformed and over-limit input by throwing; here it becomes the
    // same empty result as a failed check.
    return std::nullopt;
  }
}

bool ReadText(const msgpack::object& o, std::string& out) {
  if (o.type == msgpack::type::NIL) {
    out.clear();
    return true;
  }
  if (o.type != msgpack::type::STR) return false;
  out.assign(o.via.str.ptr, o.via.str.size);
  return true;
}

// msgpack tags an integer by its sign, not by its width on the wire, so each sign gets its own
// range check. 2147483647 passes and 2147483648 is refused instead of wrapping to a negative
// number.
bool ReadInt32(const msgpack::object& o, std::int32_t& out) {
  if (o.type == msgpack::type::POSITIVE_INTEGER) {
    if (o.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      return false;
    }
    out = static_cast<std::int32_t>(o.via.u64);
    return true;
  }
  if (o.type == msgpack::type::NEGATIVE_INTEGER) {
    if (o.via.i64 < std::numeric_limits<std::int32_t>::min()) return false;
    out = static_cast<std::int32_t>(o.via.i64);
    return true;
  }
  return false;
}

// Shared path of the request decoders. UnpackRecord has already proved that f points at
// kFieldCount elements, so fill may index below that count without checks of its own. The readers
// copy text out while the handle is still alive, so the record doesn't depend on it.
template <typename Record, typename Fill>
std::optional<Record> DecodeWith(std::span<const std::uint8_t> body, std::uint8_t mask, Fill fill) {
  auto handle = UnpackRecord(body, mask, Record::kFieldCount);
  if (!handle) return std::nullopt;
  const msgpack::object* f = handle->get().via.array.ptr;
  Record record;
  if (!fill(f, record)) return std::nullopt;
  return record;
}

}  // namespace

// With fewer than 16 fields pack_array writes exactly one byte, which is what lets EncodeRequest
// drop the header by skipping one byte. The text "12" with type 1 gives 92 A2 31 32 01, and the
// body keeps the last four bytes. The other overloads rely on the same limit.
Bytes Serialize(const GetVerificationCodeSend& r) {
  msgpack::sbuffer buffer;
  Packer pk(&buffer);
  pk.pack_array(GetVerificationCodeSend::kFieldCount);
  PackText(pk, r.手机号);
  pk.pack_int32(r.验证码类型);
  return ToBytes(buffer);
}

Bytes Serialize(const SignUpSend& r) {
  msgpack::sbuffer buffer;
  Packer pk(&buffer);
  pk.pack_array(SignUpSend::kFieldCount);
  PackText(pk, r.手机号);
  PackText(pk, r.验证码);
  PackText(pk, r.密码);
  PackText(pk, r.设备id);
  return ToBytes(buffer);
}

Bytes Serialize(const RetrievePswSend& r) {
  msgpack::sbuffer buffer;
  Packer pk(&buffer);
  pk.pack_array(RetrievePswSend::kFieldCount);
  PackText(pk, r.手机号);
  PackText(pk, r.验证码);
  PackText(pk, r.密码);
  return ToBytes(buffer);
}

Bytes Serialize(const UserPhoneLoginSend& r) {
  msgpack::sbuffer buffer;
  Packer pk(&buffer);
  pk.pack_array(UserPhoneLoginSend::kFieldCount);
  PackText(pk, r.手机号);
  PackText(pk, r.密码);
  PackText(pk, r.设备id);
  return ToBytes(buffer);
}

Bytes Serialize(const PingPongSend& r) {
  msgpack::sbuffer buffer;
  Packer pk(&buffer);
  pk.pack_array(PingPongSend::kFieldCount);
  PackText(pk, r.用户id);
  PackText(pk, r.用户令牌);
  return ToBytes(buffer);
}

// The indexes in this and the following decoders mirror the pack order of the matching Serialize.
std::optional<GetVerificationCodeSend> DecodeGetVerificationCode(std::span<const std::uint8_t> body,
                                                                 std::uint8_t mask) {
  return DecodeWith<GetVerificationCodeSend>(body, mask, [](const msgpack::object* f, auto& r) {
    return ReadText(f[0], r.手机号) && ReadInt32(f[1], r.验证码类型);
  });
}

std::optional<SignUpSend> DecodeSignUp(std::span<const std::uint8_t> body, std::uint8_t mask) {
  return DecodeWith<SignUpSend>(body, mask, [](const msgpack::object* f, auto& r) {
    return ReadText(f[0], r.手机号) && ReadText(f[1], r.验证码) && ReadText(f[2], r.密码) &&
           ReadText(f[3], r.设备id);
  });
}

std::optional<RetrievePswSend> DecodeRetrievePsw(std::span<const std::uint8_t> body,
                                                 std::uint8_t mask) {
  return DecodeWith<RetrievePswSend>(body, mask, [](const msgpack::object* f, auto& r) {
    return ReadText(f[0], r.手机号) && ReadText(f[1], r.验证码) && ReadText(f[2], r.密码);
  });
}

std::optional<UserPhoneLoginSend> DecodeUserPhoneLogin(std::span<const std::uint8_t> body,
                                                       std::uint8_t mask) {
  return DecodeWith<UserPhoneLoginSend>(body, mask, [](const msgpack::object* f, auto& r) {
    return ReadText(f[0], r.手机号) && ReadText(f[1], r.密码) && ReadText(f[2], r.设备id);
  });
}

std::optional<PingPongSend> DecodePingPong(std::span<const std::uint8_t> body, std::uint8_t mask) {
  return DecodeWith<PingPongSend>(body, mask, [](const msgpack::object* f, auto& r) {
    return ReadText(f[0], r.用户id) && ReadText(f[1], r.用户令牌);
  });
}

// The array header stays in the body, unlike in a request: the first byte is 0x93, which a mask of
// 90 turns into 0xC9.
Bytes EncodeReply(int code, std::string_view message, const nlohmann::json& data,
                  std::uint8_t mask) {
  nlohmann::json reply = nlohmann::json::array({code, std::string(message), data});
  Bytes body = nlohmann::json::to_msgpack(reply);
  Mask(body, mask);
  return body;
}

std::optional<nlohmann::json> DecodeReply(std::span<const std::uint8_t> body, std::uint8_t mask) {
  if (body.empty()) return std::nullopt;
  // The caller's bytes are read-only and Mask works in place, hence the copy.
  Bytes plain(body.begin(), body.end());
  Mask(plain, mask);
  // Strict mode refuses trailing bytes, and with exceptions off a parse error yields a discarded
  // value. The shape isn't checked here: a lone integer decodes too.
  nlohmann::json value = nlohmann::json::from_msgpack(plain, true, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

namespace {

// A number becomes its JSON text, so an id sent as 42 reads as "42". Null is refused, whereas
// ReadText turns nil into an empty string.
bool AsText(const nlohmann::json& v, std::string& out) {
  if (v.is_string()) {
    out = v.get<std::string>();
    return true;
  }
  if (v.is_number()) {
    out = v.dump();
    return true;
  }
  return false;
}

template <typename Int>
bool AsNumber(const nlohmann::json& v, Int& out) {
  if (!v.is_number_integer()) return false;
  // Unsigned values are tested first because one above the int64 maximum would wrap if fetched as
  // signed. Floats were already refused, even whole ones such as 3.0.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return false;
    out = static_cast<Int>(u);
    return true;
  }
  auto i = v.get<std::int64_t>();
  if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max()) return false;
  out = static_cast<Int>(i);
  return true;
}

template <typename Int>
bool Parsed(const nlohmann::json& v, Int& out) {
  if (v.is_number()) return AsNumber(v, out);
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole string must be consumed: "12" and "-5" pass, while "12a", " 12" and an overflowing
  // value fail. A failed call may already have written out, so callers drop the record.
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

}  // namespace

nlohmann::json LoginData(const LoginCallBack& r) {
  return nlohmann::json::array({r.用户id, r.用户令牌, r.令牌有效期, r.当前服务器时间, r.用户名称,
                                r.用户性别, r.用户出生年月日时间戳, r.用户学校, r.用户班级,
                                r.用户联系方式, r.教师名字, r.教师联系方式, r.儿童锁});
}

std::optional<LoginCallBack> ReadLoginCallBack(const nlohmann::json& d) {
  // Extra elements are tolerated, unlike in request records, so a longer array still reads. One
  // unreadable field among the first thirteen rejects the whole record.
  if (!d.is_array() || d.size() < kLoginDataCount) return std::nullopt;
  LoginCallBack r;
  bool ok = AsText(d[0], r.用户id) && AsText(d[1], r.用户令牌) && AsNumber(d[2], r.令牌有效期) &&
            Parsed(d[3], r.当前服务器时间) && AsText(d[4], r.用户名称) &&
            AsNumber(d[5], r.用户性别) && Parsed(d[6], r.用户出生年月日时间戳) &&
            AsText(d[7], r.用户学校) && AsText(d[8], r.用户班级) && AsText(d[9], r.用户联系方式) &&
            AsText(d[10], r.教师名字) && AsText(d[11], r.教师联系方式) && Parsed(d[12], r.儿童锁);
  if (!ok) return std::nullopt;
  return r;
}

std::optional<PingPongCallBack> ReadPingPongCallBack(const nlohmann::json& d) {
  // Only the first element is read; later ones are ignored.
  if (!d.is_array() || d.empty()) return std::nullopt;
  PingPongCallBack r;
  if (!Parsed(d[0], r.当前服务器时间)) return std::nullopt;
  return r;
}

}  // namespace wire
