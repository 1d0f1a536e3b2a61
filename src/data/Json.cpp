#include "data/Json.h"

#include <charconv>

namespace data {
namespace json {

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

}  // namespace json

namespace {

// Nesting beyond this is not a stored record; refusing it keeps a damaged value from exhausting
// the stack.
constexpr int kMaxDepth = 256;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

void JsonReader::Fail(const std::string& message) const {
  throw JsonDecodeError("JSON: " + message + " at offset " + std::to_string(pos_));
}

char JsonReader::Peek() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return c;
    ++pos_;
  }
  return '\0';
}

void JsonReader::Enter() {
  if (++depth_ > kMaxDepth) Fail("values nest too deeply");
}

void JsonReader::ExpectLiteral(std::string_view literal) {
  if (text_.substr(pos_, literal.size()) != literal) Fail("an unknown word");
  pos_ += literal.size();
}

bool JsonReader::ReadNull() {
  if (Peek() != 'n') return false;
  ExpectLiteral("null");
  return true;
}

bool JsonReader::ReadBool() {
  const char c = Peek();
  if (c == 't') {
    ExpectLiteral("true");
    return true;
  }
  if (c == 'f') {
    ExpectLiteral("false");
    return false;
  }
  Fail("true or false was expected");
}

std::int64_t JsonReader::ReadInteger(std::int64_t low, std::int64_t high) {
  const char first = Peek();
  if (first != '-' && !IsDigit(first)) Fail("a number was expected");
  const std::size_t start = pos_;
  if (text_[pos_] == '-') ++pos_;
  if (pos_ >= text_.size() || !IsDigit(text_[pos_])) Fail("a digit was expected");
  if (text_[pos_] == '0') {
    ++pos_;
  } else {
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
  }
  if (pos_ < text_.size() && (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E')) {
    Fail("a whole number was expected");
  }
  std::int64_t value = 0;
  auto result = std::from_chars(text_.data() + start, text_.data() + pos_, value);
  if (result.ec != std::errc() || value < low || value > high) Fail("a number is out of range");
  return value;
}

std::string JsonReader::ReadString() {
  if (Peek() != '"') Fail("a text was expected");
  std::string out;
  ReadStringInto(out);
  return out;
}

void JsonReader::ReadStringInto(std::string& out) {
  out.clear();
  ++pos_;  // the opening quote
  std::size_t runStart = pos_;
  for (;;) {
    if (pos_ >= text_.size()) Fail("a text is not closed");
    const unsigned char c = static_cast<unsigned char>(text_[pos_]);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++pos_;
      continue;
    }
    if (c >= 0x80) {
      const std::size_t length = json::Utf8Length(text_, pos_);
      if (length == 0) Fail("a text is not UTF-8");
      pos_ += length;
      continue;
    }
    out.append(text_.substr(runStart, pos_ - runStart));
    if (c == '"') {
      ++pos_;
      return;
    }
    if (c < 0x20) Fail("a control character inside a text");
    // A backslash escape.
    if (++pos_ >= text_.size()) Fail("a text is not closed");
    const char e = text_[pos_++];
    switch (e) {
      case '"':
      case '\\':
      case '/':
        out.push_back(e);
        break;
      case 'b':
        out.push_back('\b');
        break;
      case 'f':
        out.push_back('\f');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'u': {
        const auto readHex4 = [&]() {
          if (pos_ + 4 > text_.size()) Fail("a \\u escape is cut short");
          std::uint32_t value = 0;
          for (int i = 0; i < 4; ++i) {
            const int digit = HexValue(text_[pos_++]);
            if (digit < 0) Fail("a \\u escape holds a non-hex digit");
            value = value * 16 + static_cast<std::uint32_t>(digit);
          }
          return value;
        };
        std::uint32_t code = readHex4();
        if (code >= 0xDC00 && code <= 0xDFFF) Fail("a lone low surrogate");
        if (code >= 0xD800 && code <= 0xDBFF) {
          if (text_.substr(pos_, 2) != "\\u") Fail("a lone high surrogate");
          pos_ += 2;
          const std::uint32_t low = readHex4();
          if (low < 0xDC00 || low > 0xDFFF) Fail("a lone high surrogate");
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, code);
        break;
      }
      default:
        Fail("an unknown escape");
    }
    runStart = pos_;
  }
}

void JsonReader::Skip() {
  const char c = Peek();
  switch (c) {
    case '{':
      ReadObject("a value", [&](std::string_view) { Skip(); });
      return;
    case '[':
      ReadArray("a value", [&] { Skip(); });
      return;
    case '"':
      ReadStringInto(key_);
      return;
    case 't':
    case 'f':
      ReadBool();
      return;
    case 'n':
      ReadNull();
      return;
    default:
      break;
  }
  if (c != '-' && !IsDigit(c)) Fail("a value was expected");
  if (text_[pos_] == '-') ++pos_;
  if (pos_ >= text_.size() || !IsDigit(text_[pos_])) Fail("a digit was expected");
  if (text_[pos_] == '0') {
    ++pos_;
  } else {
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
  }
  const auto digits = [&] {
    if (pos_ >= text_.size() || !IsDigit(text_[pos_])) Fail("a digit was expected");
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
  };
  if (pos_ < text_.size() && text_[pos_] == '.') {
    ++pos_;
    digits();
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    digits();
  }
}

void JsonReader::ExpectEnd() {
  if (Peek() != '\0' || pos_ != text_.size()) Fail("text follows the value");
}

}  // namespace data
