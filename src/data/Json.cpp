#include "data/Json.h"

namespace data::json {
namespace {

// Nesting beyond this is not a stored record; refusing it keeps a damaged value from growing the
// parse without bound.
constexpr std::size_t kMaxDepth = 256;

[[noreturn]] void Fail(const std::string& message) {
  throw JsonDecodeError("JSON: " + message);
}

// Takes nlohmann's parse events and fills the records as they come. Every value first asks where
// it goes (Begin): the root, the member named by the last key, or the next element of the array
// being read. Values under a member that is not stored are parsed and dropped.
class Filler {
 public:
  using Json = nlohmann::json;

  explicit Filler(Target root) : next_(root) { frames_.reserve(16); }

  bool null() {
    const Target target = Begin();
    if (!target.table) return true;
    if (!target.table->null) WrongType(*target.table);
    target.table->null(target.at);
    return true;
  }
  bool boolean(bool value) {
    const Target target = Begin();
    if (!target.table) return true;
    if (!target.table->boolean) WrongType(*target.table);
    target.table->boolean(target.at, value);
    return true;
  }
  bool number_integer(Json::number_integer_t value) {
    const Target target = Begin();
    if (!target.table) return true;
    if (!target.table->integer) WrongType(*target.table);
    if (!target.table->integer(target.at, value)) OutOfRange(*target.table);
    return true;
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    if (value <= static_cast<Json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
      return number_integer(static_cast<std::int64_t>(value));
    }
    const Target target = Begin();
    if (!target.table) return true;
    if (!target.table->integer) WrongType(*target.table);
    OutOfRange(*target.table);
  }
  // A fraction or an exponent: no stored field is one.
  bool number_float(Json::number_float_t, const Json::string_t&) {
    const Target target = Begin();
    if (target.table) WrongType(*target.table);
    return true;
  }
  bool string(Json::string_t& text) {
    const Target target = Begin();
    if (!target.table) return true;
    if (!target.table->string) WrongType(*target.table);
    target.table->string(target.at, text);
    return true;
  }
  // JSON text holds no binary values.
  bool binary(Json::binary_t&) { Fail("a binary value"); }

  bool start_object(std::size_t) {
    Target target = Begin();
    if (target.table) {
      if (!target.table->beginObject) WrongType(*target.table);
      target = target.table->beginObject(target.at);
    }
    Push(target, false);
    return true;
  }
  bool key(Json::string_t& name) {
    const Target& record = frames_.back().target;
    next_ = record.table ? record.table->member(record.at, name) : Target{};
    return true;
  }
  bool end_object() {
    frames_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    Target target = Begin();
    if (target.table) {
      if (!target.table->beginArray) WrongType(*target.table);
      target = target.table->beginArray(target.at);
    }
    Push(target, true);
    return true;
  }
  bool end_array() {
    frames_.pop_back();
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const Json::exception&) {
    // The message says where only: the text near the fault may be a family's personal data.
    Fail("not JSON text at byte " + std::to_string(position));
  }

 private:
  // An open object or array, and how many elements an array has had.
  struct Frame {
    Target target;
    bool array = false;
    std::size_t count = 0;
  };

  Target Begin() {
    if (frames_.empty()) return next_;
    Frame& frame = frames_.back();
    if (!frame.array) return next_;
    if (!frame.target.table) return {};
    return frame.target.table->element(frame.target.at, frame.count++);
  }
  void Push(Target target, bool array) {
    if (frames_.size() == kMaxDepth) Fail("values nest too deeply");
    frames_.push_back(Frame{target, array, 0});
  }
  [[noreturn]] static void OutOfRange(const ReadTable& table) {
    Fail("a number does not fit " + std::string(table.what));
  }

  std::vector<Frame> frames_;
  // Where the next object member goes (or the root, before anything is read).
  Target next_;
};

}  // namespace

void WrongType(const ReadTable& expected) {
  Fail(std::string(expected.what) + " was expected");
}

void Parse(std::string_view text, Target root) {
  // nlohmann's lexer takes a zero byte for the end of the text, so a damaged value followed by
  // one and anything at all would pass. No JSON text holds a raw zero byte.
  if (text.find('\0') != std::string_view::npos) Fail("a zero byte in the text");
  Filler filler(root);
  // Strict: the value must take the whole text, so a damaged value with anything after it (a
  // zero byte included) does not pass for the value it starts with.
  if (!nlohmann::json::sax_parse(text.begin(), text.end(), &filler,
                                 nlohmann::json::input_format_t::json, true)) {
    Fail("the text is not complete JSON");
  }
}

}  // namespace data::json
