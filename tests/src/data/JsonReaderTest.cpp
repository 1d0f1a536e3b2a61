/*
 * Checks the hand-written JSON reader against nlohmann's parser, which serves as the reference for
 * what is valid and what a string means. One helper runs a text through the reader and turns its
 * exception into a yes or no; the other tests read single strings and integers directly. The
 * reader is stricter on purpose in two places: it limits nesting depth, and it takes only plain
 * whole numbers as integers.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/Json.h"

namespace data {
namespace {

// Skip reads one value and ExpectEnd makes sure nothing follows it. Without the second call "1 1"
// would pass on its first value. Only JsonDecodeError counts as a refusal; another exception
// escapes and fails the test.
bool ReaderAccepts(std::string_view text) {
  try {
    JsonReader reader(text);
    reader.Skip();
    reader.ExpectEnd();
    return true;
  } catch (const JsonDecodeError&) {
    return false;
  }
}

// The reader must accept exactly what a conforming JSON parser accepts, or a stored value with an
// unknown member could be refused (or a damaged one taken for a value).
TEST(JsonReaderTest, AcceptsExactlyTheJsonGrammar) {
  const std::string texts[] = {"{}",
                               "[]",
                               " [1, -2, 0, 3.5, -0.0e+1, 1E9, 2e-3] ",
                               R"({"a":{"b":[true,false,null]}})",
                               R"("\u00e9\ud83d\ude00\/\b\f\n\r\t")",
                               "01",
                               "1.",
                               ".5",
                               "-",
                               "+1",
                               "1e",
                               "1e+",
                               "0x10",
                               "[1,]",
                               "[,1]",
                               "{\"a\"}",
                               "{\"a\":1,}",
                               "{a:1}",
                               "[1 2]",
                               "tru",
                               "nulll",
                               "\"abc",
                               "\"a\tb\"",
                               R"("\x")",
                               R"("\u12")",
                               R"("\ud800")",
                               R"("\udc00")",
                               R"("\ud800\u0041")",
                               "\"\xC3\xA9\"",
                               "\"\xC3\"",
                               "\"\xED\xA0\x80\"",
                               "\"\xF4\x90\x80\x80\"",
                               "",
                               "   ",
                               "1 1",
                               "{\"a\":1}}",

                               "[" + std::string(300, '[') + std::string(300, ']') + "]"};
  for (const auto& text : texts) {
    // Singles out the last text by its length: 301 brackets each way make 602 characters. It is
    // valid JSON, but the reader must refuse such depth, so the reference parser's verdict is not
    // used for it.
    const bool deep = text.size() > 500;
    EXPECT_EQ(ReaderAccepts(text), !deep && nlohmann::json::accept(text)) << text;
  }
  // A damaged value may end in a zero byte; that is not the end of the text.
  EXPECT_FALSE(ReaderAccepts(std::string("[1]\0", 4)));
}

TEST(JsonReaderTest, DecodesTextsAsAJsonParserDoes) {
  const char* texts[] = {R"("plain")", R"("\u00e9\ud83d\ude00\/\\\"")", R"("\n\t\b\f\r\u0001")",
                         "\"眼睛\"", R"("")"};
  for (const char* text : texts) {
    JsonReader reader(text);
    // The surrogate pair d83d, de00 has to join into the single character U+1F600, and the escaped
    // control characters must become real ones.
    EXPECT_EQ(reader.ReadString(), nlohmann::json::parse(text).get<std::string>()) << text;
  }
}

// The bounds are inclusive and the type's own limits must work: INT64_MIN is read, while one above
// INT64_MAX is refused and does not wrap. "1.0" and "1e2" are whole in value but not in form, so
// they are refused too.
TEST(JsonReaderTest, NumbersMustBeWholeAndInRange) {
  const struct {
    const char* text;
    std::int64_t low, high;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"0", 0, 10, 0},
      {"-7", -10, 10, -7},
      {"2147483647", INT32_MIN, INT32_MAX, 2147483647},
      {"2147483648", INT32_MIN, INT32_MAX, std::nullopt},
      {"-9223372036854775808", INT64_MIN, INT64_MAX, INT64_MIN},
      {"9223372036854775808", INT64_MIN, INT64_MAX, std::nullopt},
      {"1.0", 0, 10, std::nullopt},
      {"1e2", 0, 1000, std::nullopt},
      {"\"1\"", 0, 10, std::nullopt},
      {"-", 0, 10, std::nullopt},
  };
  for (const auto& c : cases) {
    JsonReader reader(c.text);
    // Stays empty when the reader throws, so a refusal and a result can be compared with the same
    // expectation.
    std::optional<std::int64_t> value;
    try {
      value = reader.ReadInteger(c.low, c.high);
    } catch (const JsonDecodeError&) {
    }
    EXPECT_EQ(value, c.value) << c.text;
  }
}

}  // namespace
}  // namespace data
