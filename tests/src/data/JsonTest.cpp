/*
 * Feeds JSON texts to FromJson and checks which are accepted and which values come out. Most cases
 * pass through Decode, which turns a refusal into an empty optional, so accepted and refused texts
 * can share one table. The larger tables splice a fragment into an otherwise valid user list, so a
 * refusal has to come from the fragment. The tests use no store and no clock and share no state.
 */
#include <gtest/gtest.h>

#include <optional>

#include "data/Records.h"

namespace data {
namespace {

// Only JsonDecodeError becomes an empty result. Another exception type escapes and fails the test,
// so a refusal must be reported with exactly this error.
std::optional<UserInfoLst> Decode(std::string_view text) {
  try {
    return FromJson<UserInfoLst>(text);
  } catch (const JsonDecodeError&) {
    return std::nullopt;
  }
}

// A member the list does not store is still checked as JSON: a damaged value must not pass for a
// list, and an unknown but well-formed one must not make the list unreadable.
TEST(JsonTest, UnknownMembersAreSkippedButMustBeJson) {
  // Skipped numbers are held to the JSON grammar, not to a range: 18446744073709551616 is 2^64 and
  // still passes, while 01 and 1. do not. Nesting is bounded: 250 arrays inside the outer object
  // decode and 300 do not. Strings must hold valid UTF-8 and paired surrogates, so the bytes ED A0
  // 80 (an encoded surrogate) and F4 90 80 80 (above U+10FFFF) are refused.
  const struct {
    std::string extra;
    bool decodes;
  } cases[] = {
      {"{}", true},
      {"[]", true},
      {"[1, -2, 0, 3.5, -0.0e+1, 1E9, 2e-3, 18446744073709551616]", true},
      {R"({"a":{"b":[true,false,null,{"index":5}]}})", true},
      {R"("\u00e9\ud83d\ude00\/\b\f\n\r\t")", true},
      {"\"\xC3\xA9\"", true},
      {std::string(250, '[') + std::string(250, ']'), true},
      {std::string(300, '[') + std::string(300, ']'), false},
      {"01", false},
      {"1.", false},
      {".5", false},
      {"-", false},
      {"+1", false},
      {"1e+", false},
      {"0x10", false},
      {"[1,]", false},
      {"[,1]", false},
      {R"({"a"})", false},
      {R"({"a":1,})", false},
      {"{a:1}", false},
      {"[1 2]", false},
      {"tru", false},
      {"nulll", false},
      {"\"a\tb\"", false},
      {R"("\x")", false},
      {R"("\u12")", false},
      {R"("\ud800")", false},
      {R"("\udc00")", false},
      {R"("\ud800\u0041")", false},
      {"\"\xC3\"", false},
      {"\"\xED\xA0\x80\"", false},
      {"\"\xF4\x90\x80\x80\"", false},
  };
  for (const auto& c : cases) {
    // The fragment is the last member, so the outer closing brace is found only if skipping stops
    // exactly at the fragment's end.
    const auto list = Decode(R"({"index":1,"extra":)" + c.extra + "}");
    EXPECT_EQ(list.has_value(), c.decodes) << c.extra;
    if (list) {
      EXPECT_EQ(list->index, 1) << c.extra;
    }
  }
  // Nothing but whitespace may follow the value; a damaged value may end in a zero byte.
  const std::string whole[] = {
      "", "   ", "{} {}", "{}}", std::string("{}\0", 3), std::string("{}\0{", 4), R"({"index":1)"};
  // The explicit lengths 3 and 4 above keep the zero bytes in the strings; without them
  // construction would stop at the first zero and the text would be a plain, valid {}.
  for (const auto& text : whole) EXPECT_FALSE(Decode(text).has_value()) << text;
  EXPECT_TRUE(Decode(" \r\n\t{} \n").has_value());
}

TEST(JsonTest, TextsDecodeEscapesAndNull) {
  const std::pair<const char*, std::string> cases[] = {
      {R"("plain")", "plain"},
      {R"("\u00e9\ud83d\ude00\/\\\"")", "\xC3\xA9\xF0\x9F\x98\x80/\\\""},
      {R"("\n\t\b\f\r\u0001")", "\n\t\b\f\r\x01"},
      {"\"眼睛\"", "眼睛"},
      {R"("")", ""},
      {"null", ""},
  };
  for (const auto& [literal, text] : cases) {
    // The literal goes in unquoted because it carries its own quotes, which lets null stand in the
    // same table and read as an empty text.
    const auto list = Decode(std::string(R"({"users":[{"school":)") + literal + "}]}");
    ASSERT_TRUE(list.has_value()) << literal;
    EXPECT_EQ(list->users.at(0).school, text) << literal;
  }
}

// Each field takes only its own type; anything else makes the whole list unreadable.
TEST(JsonTest, FieldsAreStrictlyTyped) {
  // An empty birthday means the whole list must be refused. Rows that set another field expect 0,
  // the birthday's default, and so check acceptance only. The integer limits are tested on both
  // sides: 2147483647 fits the height, 2147483648 does not.
  const struct {
    const char* user;
    std::optional<std::int64_t> birthday;
  } cases[] = {
      {R"({"birthday":-9223372036854775808})", INT64_MIN},
      {R"({"birthday":9223372036854775807})", INT64_MAX},
      {R"({"birthday":-0})", 0},
      {R"({"birthday":9223372036854775808})", std::nullopt},
      {R"({"birthday":-9223372036854775809})", std::nullopt},
      {R"({"birthday":1.0})", std::nullopt},
      {R"({"birthday":1e2})", std::nullopt},
      {R"({"birthday":"1"})", std::nullopt},
      {R"({"birthday":null})", std::nullopt},
      {R"({"height":2147483647})", 0},
      {R"({"height":-2147483648})", 0},
      {R"({"height":2147483648})", std::nullopt},
      {R"({"height":-2147483649})", std::nullopt},
      {R"({"name":5})", std::nullopt},
      {R"({"name":["a"]})", std::nullopt},
      {R"({"list":[{"glasses":1}]})", std::nullopt},
      {R"({"list":[{"glasses":"true"}]})", std::nullopt},
      {R"({"list":[{"glasses":true}]})", 0},
      {R"({"list":{}})", std::nullopt},
      {R"({"list":[[]]})", std::nullopt},
      {R"({"list":[null]})", std::nullopt},
      {R"({"list":null})", 0},
      {R"([])", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto list = Decode(std::string(R"({"users":[)") + c.user + "]}");
    EXPECT_EQ(list.has_value(), c.birthday.has_value()) << c.user;
    if (list && c.birthday) {
      EXPECT_EQ(list->users.at(0).birthday, *c.birthday) << c.user;
    }
  }
  // At the top level neither a number in a slot nor a bare null is a valid record array, and 1.5
  // is refused rather than cut to 1.
  EXPECT_THROW(FromJson<UserTestInfoArray>("[1]"), JsonDecodeError);
  EXPECT_THROW(FromJson<UserTestInfoArray>("null"), JsonDecodeError);
  EXPECT_THROW(FromJson<UserTestInfoArray>(R"([{"list":[{"completeList":[1.5]}]}])"),
               JsonDecodeError);
}

// A member given twice is read as a mapper does: the later value replaces the earlier one.
TEST(JsonTest, LaterMemberReplacesAnEarlierOne) {
  // The second "list" must replace the first, not append to it: appending would give two tests
  // with eyes 3 and 4 instead of one with 4. The later null likewise resets the name to empty.
  const auto list = Decode(
      R"({"index":1,"users":[{"name":"a","list":[{"eyes":3}],"list":[{"eyes":4}],"name":null}],)"
      R"("index":0})");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->index, 0);
  ASSERT_EQ(list->users.size(), 1u);
  EXPECT_EQ(list->users[0].name, "");
  ASSERT_EQ(list->users[0].list.size(), 1u);
  EXPECT_EQ(list->users[0].list[0].eyes, 4);
  const auto records = FromJson<UserTestInfoArray>(R"([{"list":[{"time":1}],"list":[]}])");
  EXPECT_EQ(records[0], UserTestInfo{});
}

}  // namespace
}  // namespace data
