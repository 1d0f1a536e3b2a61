/*
 * Exercises the user list, the per-user training records, the best results and the clock on top of
 * a real SaveData over the fixture's in-memory preferences. The fixture's now drives the clock, so
 * a test moves to another day by changing that field. A lesson goes into the record slot picked by
 * the user list's current index, which is why several tests store a list before they add lessons.
 * The last test stands outside the fixture and reads the engine's own clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "StoreFixture.h"
#include "data/BestResult.h"
#include "data/DataClock.h"
#include "data/SaveData.h"
#include "data/StoreKeys.h"
#include "data/UserInfoMod.h"
#include "data/UserTestInfoMod.h"
#include "engine/Runtime.h"

namespace data {
namespace {

using ModelsTest = testing::StoreFixture;

constexpr std::int64_t kDay = 86400;

// Reading has a side effect here: with no stored list, the getter writes the placeholder and
// returns it, so the key exists afterwards. The age follows from the fixed clock: 1700000000 s is
// 19675 whole days, and 19675 / 365.2422 is 53.9, cut to 53.
TEST_F(ModelsTest, FirstReadOfTheUserListCreatesThePlaceholderUser) {
  const UserInfoLst list = UserInfoMod::userInfoList();
  ASSERT_EQ(list.users.size(), 1u);
  EXPECT_EQ(list.index, 0);
  const UserInfo& user = list.users[0];
  EXPECT_EQ(user.name, "用户");
  EXPECT_EQ(user.gender, "男");
  EXPECT_EQ(user.height, 150);
  EXPECT_EQ(user.bodyWeight, 50);
  EXPECT_EQ(user.hand, "ui://Basics/eyetest_image_head1");
  EXPECT_EQ(user.birthday, 0);
  EXPECT_TRUE(user.list.empty());
  EXPECT_TRUE(SaveData::HasKey(UserInfoMod::keyUserInfoLst));
  EXPECT_EQ(user.age(), 53);

  // Reads give copies: a change lasts only once written back.
  UserInfoLst changed = UserInfoMod::userInfoList();
  changed.users[0].name = "小红";
  EXPECT_EQ(UserInfoMod::userInfoList().users[0].name, "用户");
  UserInfoMod::userInfoList(changed);
  EXPECT_EQ(UserInfoMod::userInfoList().users[0].name, "小红");
}

// The second 57599 is 23:59:59 of the first local day and belongs to the midnight at -28800, while
// 57600 starts the next day. For -28801 the answer is a full day earlier, so the division by days
// has to round down for negative times, not toward zero.
TEST_F(ModelsTest, MidnightIsTheLocalDayStartInTimeBaseSeconds) {
  // The time base is 08:00, so local midnights fall at 16:00 after it, day after day.
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {0, -8 * 3600},         {57599, -8 * 3600},
      {57600, 57600},         {57600 + kDay - 1, 57600},
      {-8 * 3600, -8 * 3600}, {-8 * 3600 - 1, -8 * 3600 - kDay},
  };
  for (const auto& [seconds, midnight] : cases) {
    EXPECT_EQ(DataClock::MidnightOf(seconds), midnight) << seconds;
  }
  now = 57600 + 5;
  EXPECT_EQ(DataClock::Today(), 57600);
}

// Lessons on one day share one TestInfo, keyed by that day's midnight; repeating lesson 3 leaves
// {3}, and lesson 5 is appended after it. Once now moves by a day, lesson 3 counts again, in a new
// entry.
TEST_F(ModelsTest, LessonsAreRecordedOncePerDayInCompletionOrder) {
  UserInfoMod::userInfoList();  // placeholder user, current at 0
  const std::int64_t today = DataClock::Today();
  UserTestInfoMod::AddUserTestInfo(3);
  UserTestInfoMod::AddUserTestInfo(3);
  EXPECT_EQ(UserTestInfoMod::GetUserTestInfo(0).list,
            (std::vector<TestInfo>{TestInfo{today, {3}}}));
  UserTestInfoMod::AddUserTestInfo(5);
  EXPECT_EQ(UserTestInfoMod::GetUserTestInfo(0).list,
            (std::vector<TestInfo>{TestInfo{today, {3, 5}}}));
  now += kDay;
  UserTestInfoMod::AddUserTestInfo(3);
  EXPECT_EQ(UserTestInfoMod::GetUserTestInfo(0).list,
            (std::vector<TestInfo>{TestInfo{today, {3, 5}}, TestInfo{today + kDay, {3}}}));
  EXPECT_TRUE(engine::Log::Contains("\"index\":0"));
}

TEST_F(ModelsTest, FirstLessonOfAUserWithoutARecordCreatesIt) {
  // Init writes ten empty slots, so the test can tell an empty slot from one that holds a record.
  SaveData::Init();
  UserInfoLst family{2, {UserInfo{}, UserInfo{}, UserInfo{}}};
  UserInfoMod::userInfoList(family);
  // Looking up an empty slot yields an empty record without storing it; only adding a lesson fills
  // the slot.
  EXPECT_EQ(UserTestInfoMod::GetUserTestInfo(2), UserTestInfo{});
  EXPECT_FALSE(UserTestInfoMod::userTestInfo()[2].has_value());

  UserTestInfoMod::AddUserTestInfo(7);
  const UserTestInfoArray records = UserTestInfoMod::userTestInfo();
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].has_value(), i == 2) << i;
  }
  EXPECT_EQ(records[2]->list, (std::vector<TestInfo>{TestInfo{DataClock::Today(), {7}}}));
}

TEST_F(ModelsTest, NoLessonIsRecordedWithoutAUsableCurrentUser) {
  SaveData::Init();
  // Init has to come first, since value() throws when the key is absent. Comparing the raw text
  // shows that the records were not changed in any way, not even by an added empty record.
  const std::string before = SaveData::ReadText(UserTestInfoMod::keyUserTestInfo).value();
  for (std::int32_t index : {-1, 10}) {
    UserInfoMod::userInfoList(UserInfoLst{index, {UserInfo{}}});
    UserTestInfoMod::AddUserTestInfo(1);
    EXPECT_EQ(SaveData::ReadText(UserTestInfoMod::keyUserTestInfo), before) << index;
  }
  EXPECT_TRUE(LoggedError("position 10"));
}

// The valid slots are 0 to 9, so 9 and 10 test the two sides of the upper bound.
TEST_F(ModelsTest, TrainingRecordOutsideTheTenSlotsIsAnError) {
  SaveData::Init();
  for (std::int32_t index : {-1, 10, 1000}) {
    EXPECT_THROW(UserTestInfoMod::GetUserTestInfo(index), std::out_of_range) << index;
  }
  EXPECT_NO_THROW(UserTestInfoMod::GetUserTestInfo(9));
}

// The steps run on one key and build on each other: 12 is stored, 12 again changes nothing, 13
// replaces it, and 4 still returns 13. For the first result an absent key must not count as 0, or
// -3 would be dropped.
TEST_F(ModelsTest, BestResultIsReplacedOnlyByAGreaterOne) {
  const std::string_view key = keys::kColorLevel;
  const std::pair<std::int32_t, std::int32_t> steps[] = {{12, 12}, {12, 12}, {13, 13}, {4, 13}};
  for (const auto& [result, best] : steps) {
    EXPECT_EQ(BestResult::Record(key, result), best) << result;
    EXPECT_EQ(SaveData::GetVal<std::int32_t>(key), best) << result;
  }
  // A first result is stored whatever it is.
  EXPECT_EQ(BestResult::Record(keys::kShuttleLevel, -3), -3);
  EXPECT_EQ(SaveData::GetVal<std::int32_t>(keys::kShuttleLevel), -3);
}

}  // namespace
}  // namespace data

TEST(DataClockTest, ReadsTheRuntimeWallClockWhenNotReplaced) {
  // An empty function removes a replaced time source, so Now falls back to the runtime's clock,
  // which starts afresh with Reset.
  data::DataClock::Use({});
  engine::Runtime::Reset();
  // 2026-12-22 09:30:00 local time at UTC+8: 56 years of days after the 08:00 base, plus 1.5 h.
  engine::Runtime::Get().clock().SetLocalNow(engine::CivilTime{2026, 12, 22, 9, 30, 0, 2},
                                             std::chrono::hours(8));
  const std::int64_t days = 20809;  // 1970-01-01 to 2026-12-22
  EXPECT_EQ(data::DataClock::Now(), days * 86400 + 3600 + 1800);
  // Running the runtime for two seconds must move the wall clock on by the same two seconds.
  engine::Runtime::Get().Run(2.0);
  EXPECT_EQ(data::DataClock::Now(), days * 86400 + 3600 + 1800 + 2);
  engine::Runtime::Reset();
}
