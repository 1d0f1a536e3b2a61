// How stored records become JSON text and back, as a field mapper does: fields in declaration
// order under their own names, 64-bit integers as numbers, absent entries as null; on reading a
// missing field keeps its default and a value of the wrong type makes the whole text undecodable.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <nlohmann/json.hpp>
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

// Specialised for every type that is stored as JSON: Write appends the JSON text of a value,
// Read builds a value from parsed JSON (throwing JsonDecodeError).
template <class T>
struct JsonCodec;

template <class T>
concept JsonStored = requires(std::string& out, const T& value, const nlohmann::json& json) {
  JsonCodec<T>::Write(out, value);
  { JsonCodec<T>::Read(json) } -> std::same_as<T>;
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

// Reads the member `name` of `object` into `field` when present (a missing member keeps the
// field's default).
template <class T>
void ReadField(const nlohmann::json& object, std::string_view name, T& field) {
  auto it = object.find(name);
  if (it != object.end()) field = JsonCodec<T>::Read(*it);
}

// Throws JsonDecodeError unless `value` is an object; `what` names the record.
void ExpectObject(const nlohmann::json& value, std::string_view what);

}  // namespace json

template <>
struct JsonCodec<bool> {
  static void Write(std::string& out, bool value) { out.append(value ? "true" : "false"); }
  static bool Read(const nlohmann::json& value);
};

template <>
struct JsonCodec<std::int32_t> {
  static void Write(std::string& out, std::int32_t value) { json::WriteInteger(out, value); }
  static std::int32_t Read(const nlohmann::json& value);
};

template <>
struct JsonCodec<std::int64_t> {
  static void Write(std::string& out, std::int64_t value) { json::WriteInteger(out, value); }
  static std::int64_t Read(const nlohmann::json& value);
};

// null reads as "" (an absent string).
template <>
struct JsonCodec<std::string> {
  static void Write(std::string& out, const std::string& value) { json::WriteString(out, value); }
  static std::string Read(const nlohmann::json& value);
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
  static std::vector<T> Read(const nlohmann::json& value) {
    std::vector<T> values;
    if (value.is_null()) return values;
    if (!value.is_array()) throw JsonDecodeError("JSON: a list is not an array");
    values.reserve(value.size());
    for (const auto& element : value) values.push_back(JsonCodec<T>::Read(element));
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
  static std::array<std::optional<T>, N> Read(const nlohmann::json& value) {
    if (!value.is_array()) throw JsonDecodeError("JSON: a fixed array is not an array");
    if (value.size() > N) {
      throw JsonDecodeError("JSON: an array of " + std::to_string(N) + " holds " +
                            std::to_string(value.size()) + " entries");
    }
    std::array<std::optional<T>, N> values;
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (!value[i].is_null()) values[i] = JsonCodec<T>::Read(value[i]);
    }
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
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) throw JsonDecodeError("JSON: the text is not JSON");
  return JsonCodec<T>::Read(parsed);
}

}  // namespace data
