// How stored records become JSON text and back, as a field mapper does: fields in declaration
// order under their own names, 64-bit integers as numbers, absent entries as null; on reading a
// missing field keeps its default and a value of the wrong type makes the whole text undecodable.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// A stored text that is not the JSON of the requested type.
class JsonDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A strict reader over JSON text that records decode themselves from, without building a
// document first (the user list is the largest value and is decoded on every read). It accepts
// exactly the JSON grammar: anything else, and any value of the wrong type, throws
// JsonDecodeError.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // Consumes `null` and answers true when the next value is null.
  bool ReadNull();
  bool ReadBool();
  // A whole number in [low, high]; a fraction or an exponent is the wrong type.
  std::int64_t ReadInteger(std::int64_t low, std::int64_t high);
  std::string ReadString();
  // Skips any one value, checking its grammar.
  void Skip();
  // After the top value: nothing but whitespace may follow.
  void ExpectEnd();

  // Calls onMember(key) for each member of an object; onMember reads or skips the value.
  template <class F>
  void ReadObject(std::string_view what, F&& onMember) {
    if (Peek() != '{') Fail(std::string(what) + " is not an object");
    Enter();
    ++pos_;
    if (Peek() == '}') {
      ++pos_;
      Leave();
      return;
    }
    for (;;) {
      if (Peek() != '"') Fail("a member name was expected");
      ReadStringInto(key_);
      if (Peek() != ':') Fail("':' was expected");
      ++pos_;
      onMember(std::string_view(key_));
      const char next = Peek();
      ++pos_;
      if (next == '}') break;
      if (next != ',') Fail("',' or '}' was expected");
    }
    Leave();
  }

  // Calls onElement() for each element of an array; onElement reads the element.
  template <class F>
  void ReadArray(std::string_view what, F&& onElement) {
    if (Peek() != '[') Fail(std::string(what) + " is not an array");
    Enter();
    ++pos_;
    if (Peek() == ']') {
      ++pos_;
      Leave();
      return;
    }
    for (;;) {
      onElement();
      const char next = Peek();
      ++pos_;
      if (next == ']') break;
      if (next != ',') Fail("',' or ']' was expected");
    }
    Leave();
  }

  [[noreturn]] void Fail(const std::string& message) const;

 private:
  // The next character after whitespace ('\0' at the end).
  char Peek();
  void ReadStringInto(std::string& out);
  void ExpectLiteral(std::string_view literal);
  void Enter();
  void Leave() { --depth_; }

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::string key_;
};

// Specialised for every type that is stored as JSON: Write appends the JSON text of a value,
// Read decodes one from a reader (throwing JsonDecodeError).
template <class T>
struct JsonCodec;

template <class T>
concept JsonStored = requires(std::string& out, const T& value, JsonReader& reader) {
  JsonCodec<T>::Write(out, value);
  { JsonCodec<T>::Read(reader) } -> std::same_as<T>;
};

namespace json {

// A JSON string literal: quotes, backslashes and control characters escaped, other characters as
// UTF-8; a byte that is not part of valid UTF-8 becomes U+FFFD, so what is written always reads.
void WriteString(std::string& out, std::string_view text);
void WriteInteger(std::string& out, std::int64_t value);
inline void WriteKey(std::string& out, std::string_view name) {
  out.push_back('"');
  out.append(name);
  out.append("\":");
}

}  // namespace json

template <>
struct JsonCodec<bool> {
  static void Write(std::string& out, bool value) { out.append(value ? "true" : "false"); }
  static bool Read(JsonReader& reader) { return reader.ReadBool(); }
};

template <>
struct JsonCodec<std::int32_t> {
  static void Write(std::string& out, std::int32_t value) { json::WriteInteger(out, value); }
  static std::int32_t Read(JsonReader& reader) {
    return static_cast<std::int32_t>(reader.ReadInteger(INT32_MIN, INT32_MAX));
  }
};

template <>
struct JsonCodec<std::int64_t> {
  static void Write(std::string& out, std::int64_t value) { json::WriteInteger(out, value); }
  static std::int64_t Read(JsonReader& reader) { return reader.ReadInteger(INT64_MIN, INT64_MAX); }
};

// null reads as "" (an absent string).
template <>
struct JsonCodec<std::string> {
  static void Write(std::string& out, const std::string& value) { json::WriteString(out, value); }
  static std::string Read(JsonReader& reader) {
    return reader.ReadNull() ? std::string() : reader.ReadString();
  }
};

// A list; null reads as an empty list.
template <class T>
struct JsonCodec<std::vector<T>> {
  static void Write(std::string& out, const std::vector<T>& values) {
    out.push_back('[');
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i != 0) out.push_back(',');
      JsonCodec<T>::Write(out, values[i]);
    }
    out.push_back(']');
  }
  static std::vector<T> Read(JsonReader& reader) {
    std::vector<T> values;
    if (reader.ReadNull()) return values;
    reader.ReadArray("a list", [&] { values.push_back(JsonCodec<T>::Read(reader)); });
    return values;
  }
};

// A fixed array whose entries may be absent (null). A shorter stored array leaves the rest absent;
// a longer one does not fit and is undecodable.
template <class T, std::size_t N>
struct JsonCodec<std::array<std::optional<T>, N>> {
  static void Write(std::string& out, const std::array<std::optional<T>, N>& values) {
    out.push_back('[');
    for (std::size_t i = 0; i < N; ++i) {
      if (i != 0) out.push_back(',');
      if (values[i]) {
        JsonCodec<T>::Write(out, *values[i]);
      } else {
        out.append("null");
      }
    }
    out.push_back(']');
  }
  static std::array<std::optional<T>, N> Read(JsonReader& reader) {
    std::array<std::optional<T>, N> values;
    std::size_t count = 0;
    reader.ReadArray("a fixed array", [&] {
      if (count == N) reader.Fail("an array of " + std::to_string(N) + " holds more entries");
      if (!reader.ReadNull()) values[count] = JsonCodec<T>::Read(reader);
      ++count;
    });
    return values;
  }
};

// The JSON text of a value.
template <JsonStored T>
std::string ToJson(const T& value) {
  std::string out;
  JsonCodec<T>::Write(out, value);
  return out;
}

// Parses `text` as the JSON of a T; throws JsonDecodeError for text that is not.
template <JsonStored T>
T FromJson(std::string_view text) {
  JsonReader reader(text);
  T value = JsonCodec<T>::Read(reader);
  reader.ExpectEnd();
  return value;
}

}  // namespace data
