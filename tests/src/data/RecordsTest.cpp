/*
 * Pins down the JSON form of the records and the rules for reading them back. Objects are built in
 * memory, written with ToJson and compared with the exact text, then decoded and compared with the
 * original. The age is derived from the birthday and the clock, so tests that touch it set the
 * fixture's now first.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "data/Records.h"

namespace data {
namespace {

using RecordsTest = testing::StoreFixture;

constexpr std::int64_t kDay = 86400;

// The expected text fixes the field order as well as the values. The birthday is 1262275200 -
// 28800 = 1262246400, and now lies 3653 days later, which is why the written age is 10 although
// nobody sets it.
TEST_F(RecordsTest, UserListJsonIsLaidOutFieldByField) {
  UserInfo user;
  user.name = "小明";
  user.gender = "男";
  user.birthday = 1262275200 - 8 * 3600;
  user.height = 140;
  user.bodyWeight = 35;
  user.school = "实验小学";
  user.left = 8;
  user.right = 9;
  user.list.push_back(UserTest{false, 1700000000, "1m", 8, 9, 8, "继续保持", ""});
  UserInfoLst list{0, {user}};
  now = user.birthday + 3653 * kDay;

  const std::string expected =
      R"({"index":0,"users":[{"age":10,"name":"小明","gender":"男",)"
      R"("hand":"ui://Basics/eyetest_image_head1","birthday":1262246400,"height":140,)"
      R"("bodyWeight":35,"school":"实验小学","left":8,"right":9,"list":[{"glasses":false,)"
      R"("time":1700000000,"distance":"1m","left":8,"right":9,"eyes":8,"tips":"继续保持"}]}]})";
  EXPECT_EQ(ToJson(list), expected);
  EXPECT_EQ(FromJson<UserInfoLst>(expected), list);

  // A test that knows its chart keeps it after the first layout's fields.
  list.users[0].list[0].chart = "C";
  // An empty chart is left out of the JSON, as the first expected text shows, so "chart" appears
  // only when it has a value.
  const std::string withChart = ToJson(list);
  EXPECT_NE(withChart.find(R"("tips":"继续保持","chart":"C"})"), std::string::npos) << withChart;
  EXPECT_EQ(FromJson<UserInfoLst>(withChart), list);
}

// There are ten slots, and an empty one is written as null so that positions are kept. A shorter
// array is accepted and leaves the remaining slots empty; an eleventh element has no slot and is
// refused.
TEST_F(RecordsTest, TrainingRecordAndLoginJson) {
  UserTestInfoArray records;
  records[1] = UserTestInfo{{TestInfo{57600, {3, 5}}, TestInfo{144000, {}}}};
  const std::string expected =
      R"([null,{"list":[{"time":57600,"completeList":[3,5]},{"time":144000,"completeList":[]}]},)"
      R"(null,null,null,null,null,null,null,null])";
  EXPECT_EQ(ToJson(records), expected);
  EXPECT_EQ(FromJson<UserTestInfoArray>(expected), records);
  EXPECT_EQ(FromJson<UserTestInfoArray>("[null,{}]")[1], UserTestInfo{});
  EXPECT_THROW(
      FromJson<UserTestInfoArray>("[null,null,null,null,null,null,null,null,null,null,{}]"),
      JsonDecodeError);
  EXPECT_EQ(ToJson(userLoginSend{"138"}), R"({"Name":"138"})");
}

// Part days are dropped before dividing by about 365.2422: 3652 days give 9.999, so 9, and one
// second short of the next day still gives 9, though the unrounded time would already reach 10.
// The quotient is cut toward zero, so -400 days give -1.095 and then -1, not -2.
TEST_F(RecordsTest, AgeCountsWholeDaysOverTheTropicalYear) {
  const struct {
    std::int64_t daysLived;
    std::int64_t extraSeconds;
    std::int32_t age;
  } cases[] = {
      {3652, 0, 9}, {3653, 0, 10}, {3652, kDay - 1, 9}, {365, 0, 0},
      {366, 0, 1},  {0, 0, 0},     {-400, 0, -1},
  };
  const std::int64_t birthday = 5000 * kDay;
  for (const auto& c : cases) {
    EXPECT_EQ(UserInfo::AgeAt(birthday, birthday + c.daysLived * kDay + c.extraSeconds), c.age)
        << c.daysLived;
  }
  UserInfo user;
  user.birthday = birthday;
  now = birthday + 3653 * kDay;
  EXPECT_EQ(user.age(), 10);
}

// The stored age of 99 has no effect, as the decoded user equals one built without it. The index
// falls back to -1, which points at no user.
TEST_F(RecordsTest, MissingFieldsKeepTheirDefaults) {
  const UserInfoLst list =
      FromJson<UserInfoLst>(R"({"users":[{"age":99,"name":"a","list":[{}]}]})");
  EXPECT_EQ(list.index, -1);
  ASSERT_EQ(list.users.size(), 1u);
  UserInfo expected;
  expected.name = "a";
  expected.list.push_back(UserTest{});
  EXPECT_EQ(list.users[0], expected);
  EXPECT_EQ(list.users[0].hand, kDefaultHand);
}

TEST_F(RecordsTest, AnyTextSurvivesTheRoundTrip) {
  // The first text of each pair is written, the second is what must come back; they differ only
  // where the bytes are not valid UTF-8. E7 9C begins a real three-byte character, so the cut
  // gives one replacement, while ED may not be followed by A0, so each of those three bytes gives
  // its own.
  const std::pair<std::string, std::string> cases[] = {
      {"quote \" backslash \\ slash /", "quote \" backslash \\ slash /"},
      {"line\nfeed\ttab\r\b\f\x01", "line\nfeed\ttab\r\b\f\x01"},
      {"眼睛 😀", "眼睛 😀"},
      // Bytes that are not UTF-8 become U+FFFD, so the stored list stays readable.
      {"bad \xFF end", "bad \xEF\xBF\xBD end"},
      // A cut sequence is one replacement; a byte that cannot start or continue one is one each.
      {"cut \xE7\x9C", "cut \xEF\xBF\xBD"},
      {"cut \xE7\x9C mid", "cut \xEF\xBF\xBD mid"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& [written, read] : cases) {
    UserInfoLst list{0, {UserInfo{}}};
    list.users[0].school = written;
    EXPECT_EQ(FromJson<UserInfoLst>(ToJson(list)).users[0].school, read) << written;
  }
  // Quotes, backslashes and control characters are escaped, with the short form where JSON has one
  // and four lowercase hex digits otherwise. The slash, the byte 7F and non-ASCII text are written
  // as they are.
  const std::pair<std::string, std::string> escapes[] = {
      {"a\x01\"", R"({"Name":"a\u0001\""})"},
      {"\n\t\\\x1f", R"({"Name":"\n\t\\\u001f"})"},
      {"/\x7f眼", "{\"Name\":\"/\x7f眼\"}"},
  };
  for (const auto& [name, json] : escapes) EXPECT_EQ(ToJson(userLoginSend{name}), json) << name;
}

}  // namespace
}  // namespace data
