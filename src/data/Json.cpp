#include "data/Json.h"

#include <charconv>
#include <limits>

namespace data {
namespace json {
namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not one.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

void WriteString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t runStart = 0;
  std::size_t i = 0;
  const auto flush = [&]() { out.append(text.substr(runStart, i - runStart)); };
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      const std::size_t length = Utf8Length(text, i);
      if (length != 0) {
        i += length;
        continue;
      }
      flush();
      out.append("\xEF\xBF\xBD");
      runStart = ++i;
      continue;
    }
    flush();
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      default:
        out.append("\\u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0F]);
    }
    runStart = ++i;
  }
  flush();
  out.push_back('"');
}

void WriteInteger(std::string& out, std::int64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void ExpectObject(const nlohmann::json& value, std::string_view what) {
  if (!value.is_object()) {
    throw JsonDecodeError("JSON: " + std::string(what) + " is not an object");
  }
}

}  // namespace json

namespace {

std::int64_t ReadInteger(const nlohmann::json& value, std::int64_t low, std::int64_t high) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(high)) {
      throw JsonDecodeError("JSON: a number is out of range");
    }
    return static_cast<std::int64_t>(number);
  }
  if (!value.is_number_integer()) throw JsonDecodeError("JSON: a whole number was expected");
  const auto number = value.get<std::int64_t>();
  if (number < low || number > high) throw JsonDecodeError("JSON: a number is out of range");
  return number;
}

}  // namespace

bool JsonCodec<bool>::Read(const nlohmann::json& value) {
  if (!value.is_boolean()) throw JsonDecodeError("JSON: true or false was expected");
  return value.get<bool>();
}

std::int32_t JsonCodec<std::int32_t>::Read(const nlohmann::json& value) {
  return static_cast<std::int32_t>(ReadInteger(value, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
}

std::int64_t JsonCodec<std::int64_t>::Read(const nlohmann::json& value) {
  return ReadInteger(value, std::numeric_limits<std::int64_t>::min(),
                     std::numeric_limits<std::int64_t>::max());
}

std::string JsonCodec<std::string>::Read(const nlohmann::json& value) {
  if (value.is_null()) return {};
  if (!value.is_string()) throw JsonDecodeError("JSON: a text was expected");
  return value.get<std::string>();
}

}  // namespace data
