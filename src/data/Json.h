// How stored records become JSON text and back, as a field mapper does: fields in declaration
// order under their own names, 64-bit integers as numbers, absent entries as null; on reading a
// missing field keeps its default and a value of the wrong type makes the whole text undecodable.
//
// Writing builds an ordered nlohmann document and dumps it; reading runs nlohmann's event parser
// straight into the records, without building a document (the user list is the largest value and
// is decoded on every read).
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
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

// Specialised for every type that is stored as JSON: Write fills a document with the value,
// Reading() says how parse events fill one.
template <class T>
struct JsonCodec;

namespace json {

using Document = nlohmann::ordered_json;

struct ReadTable;

// Where a value being parsed goes: the object it fills and how. A null table skips the value.
struct Target {
  void* at = nullptr;
  const ReadTable* table = nullptr;
};

// How one stored type takes parse events. A missing entry means a value of that kind is the
// wrong type.
struct ReadTable {
  // What the type is, for error messages ("a vision user").
  std::string_view what;
  void (*null)(void* at) = nullptr;
  void (*boolean)(void* at, bool value) = nullptr;
  // False when the number does not fit.
  bool (*integer)(void* at, std::int64_t value) = nullptr;
  void (*string)(void* at, const std::string& text) = nullptr;
  // An object begins: the record its members fill.
  Target (*beginObject)(void* at) = nullptr;
  // The member `key` of the record at `at`; a null table for a member that is not stored.
  Target (*member)(void* at, std::string_view key) = nullptr;
  // An array begins: the container its elements fill.
  Target (*beginArray)(void* at) = nullptr;
  // Element `index` (from 0) of the container at `at`; throws JsonDecodeError when it does not
  // fit.
  Target (*element)(void* at, std::size_t index) = nullptr;
};

template <class T>
const ReadTable& ReadingOf() {
  return JsonCodec<T>::Reading();
}

// The target that decodes the next value into `field` as the field's own type.
template <class T>
Target Into(T& field) {
  return Target{&field, &ReadingOf<T>()};
}

// Throws the error for a value that is not `expected`.
[[noreturn]] void WrongType(const ReadTable& expected);

// Parses `text` into `root`; throws JsonDecodeError for text that is not JSON or not the JSON of
// the root's type.
void Parse(std::string_view text, Target root);

// The reading of a record: an object whose members JsonCodec<T>::Member maps to fields, named
// JsonCodec<T>::kWhat in errors.
template <class T>
const ReadTable& RecordReading() {
  static constexpr ReadTable table{.what = JsonCodec<T>::kWhat,
                                   .beginObject =
                                       [](void* at) {
                                         return Target{at, &RecordReading<T>()};
                                       },
                                   .member =
                                       [](void* at, std::string_view key) {
                                         return JsonCodec<T>::Member(*static_cast<T*>(at), key);
                                       }};
  return table;
}

// Builds a record's object member by member, in the order they are added.
class ObjectWriter {
 public:
  ObjectWriter(Document& out, std::size_t members) : out_(out) {
    out = Document::object();
    out.get_ref<Document::object_t&>().reserve(members);
  }
  template <class F>
  ObjectWriter& Add(std::string_view name, const F& value) {
    // The names of a record are distinct, so each member is appended without a lookup.
    auto& members = out_.get_ref<Document::object_t&>();
    members.emplace_back(std::string(name), Document());
    JsonCodec<F>::Write(members.back().second, value);
    return *this;
  }

 private:
  Document& out_;
};

template <std::signed_integral I>
struct IntegerCodec {
  static void Write(Document& out, I value) { out = static_cast<std::int64_t>(value); }
  static const ReadTable& Reading() {
    static constexpr ReadTable table{
        .what = sizeof(I) == 8 ? "a 64-bit whole number" : "a 32-bit whole number",
        .integer = [](void* at, std::int64_t value) {
          if (value < std::numeric_limits<I>::min() || value > std::numeric_limits<I>::max()) {
            return false;
          }
          *static_cast<I*>(at) = static_cast<I>(value);
          return true;
        }};
    return table;
  }
};

}  // namespace json

template <class T>
concept JsonStored = requires(json::Document& out, const T& value) {
  JsonCodec<T>::Write(out, value);
  { JsonCodec<T>::Reading() } -> std::same_as<const json::ReadTable&>;
};

template <>
struct JsonCodec<bool> {
  static void Write(json::Document& out, bool value) { out = value; }
  static const json::ReadTable& Reading() {
    static constexpr json::ReadTable table{
        .what = "true or false",
        .boolean = [](void* at, bool value) { *static_cast<bool*>(at) = value; }};
    return table;
  }
};

template <>
struct JsonCodec<std::int32_t> : json::IntegerCodec<std::int32_t> {};
template <>
struct JsonCodec<std::int64_t> : json::IntegerCodec<std::int64_t> {};

// null reads as "" (an absent string).
template <>
struct JsonCodec<std::string> {
  static void Write(json::Document& out, const std::string& value) { out = value; }
  static const json::ReadTable& Reading() {
    static constexpr json::ReadTable table{
        .what = "a text",
        .null = [](void* at) { static_cast<std::string*>(at)->clear(); },
        .string = [](void* at,
                     const std::string& text) { static_cast<std::string*>(at)->assign(text); }};
    return table;
  }
};

// A list; null reads as an empty list.
template <class T>
struct JsonCodec<std::vector<T>> {
  static void Write(json::Document& out, const std::vector<T>& values) {
    out = json::Document::array();
    auto& elements = out.get_ref<json::Document::array_t&>();
    elements.reserve(values.size());
    for (const T& value : values) JsonCodec<T>::Write(elements.emplace_back(), value);
  }
  static const json::ReadTable& Reading() {
    static constexpr json::ReadTable table{
        .what = "a list",
        .null = [](void* at) { static_cast<std::vector<T>*>(at)->clear(); },
        .beginArray =
            [](void* at) {
              static_cast<std::vector<T>*>(at)->clear();
              return json::Target{at, &Reading()};
            },
        .element =
            [](void* at, std::size_t) {
              return json::Into(static_cast<std::vector<T>*>(at)->emplace_back());
            }};
    return table;
  }
};

// An entry that may be absent: null leaves it absent, any other value fills it as a T.
template <class T>
struct JsonCodec<std::optional<T>> {
  static void Write(json::Document& out, const std::optional<T>& value) {
    if (value) {
      JsonCodec<T>::Write(out, *value);
    } else {
      out = nullptr;
    }
  }
  static const json::ReadTable& Reading() {
    static constexpr json::ReadTable table{
        .what = "an entry or null",
        .null = [](void* at) { Slot(at).reset(); },
        .boolean = [](void* at, bool value) { Inner(Inner().boolean)(Fill(at), value); },
        .integer = [](void* at,
                      std::int64_t value) { return Inner(Inner().integer)(Fill(at), value); },
        .string = [](void* at, const std::string& text) { Inner(Inner().string)(Fill(at), text); },
        .beginObject = [](void* at) { return Inner(Inner().beginObject)(Fill(at)); },
        .beginArray = [](void* at) { return Inner(Inner().beginArray)(Fill(at)); }};
    return table;
  }

 private:
  static std::optional<T>& Slot(void* at) { return *static_cast<std::optional<T>*>(at); }
  static void* Fill(void* at) { return &Slot(at).emplace(); }
  static const json::ReadTable& Inner() { return json::ReadingOf<T>(); }
  // The entry of T's reading for this kind of value; T not taking it is the wrong type.
  template <class F>
  static F Inner(F entry) {
    if (!entry) json::WrongType(Inner());
    return entry;
  }
};

// A fixed array whose entries may be absent (null). A shorter stored array leaves the rest absent;
// a longer one does not fit and is undecodable.
template <class T, std::size_t N>
struct JsonCodec<std::array<std::optional<T>, N>> {
  using Array = std::array<std::optional<T>, N>;
  static void Write(json::Document& out, const Array& values) {
    out = json::Document::array();
    auto& elements = out.get_ref<json::Document::array_t&>();
    elements.reserve(N);
    for (const auto& value : values)
      JsonCodec<std::optional<T>>::Write(elements.emplace_back(), value);
  }
  static const json::ReadTable& Reading() {
    static constexpr json::ReadTable table{
        .what = "a fixed array",
        .beginArray =
            [](void* at) {
              static_cast<Array*>(at)->fill(std::nullopt);
              return json::Target{at, &Reading()};
            },
        .element =
            [](void* at, std::size_t index) {
              if (index >= N) {
                throw JsonDecodeError("JSON: an array of " + std::to_string(N) +
                                      " holds more entries");
              }
              return json::Into((*static_cast<Array*>(at))[index]);
            }};
    return table;
  }
};

// The JSON text of a value. A byte that is not part of valid UTF-8 becomes U+FFFD, so what is
// written always reads.
template <JsonStored T>
std::string ToJson(const T& value) {
  json::Document document;
  JsonCodec<T>::Write(document, value);
  return document.dump(-1, ' ', false, json::Document::error_handler_t::replace);
}

// Parses `text` as the JSON of a T; throws JsonDecodeError for text that is not.
template <JsonStored T>
T FromJson(std::string_view text) {
  T value{};
  json::Parse(text, json::Into(value));
  return value;
}

}  // namespace data
