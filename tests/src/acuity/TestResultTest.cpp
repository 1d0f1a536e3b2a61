/*
 * Checks how a finished test turns into stored data. A TestingInfo passes through MakeUserTest,
 * which gives a record with advice text and a value for both eyes. AppendTestResult adds such a
 * record to the user that the list's index selects, and CurrentUserPosition decides whether that
 * index points at anyone. The functions are templates over the record and list types, so the plain
 * fixture structs are enough to run them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RecordFixtures.h"
#include "acuity/TestResult.h"

namespace acuity {
namespace {

using RecordFixture = fixtures::Record;
using UserFixture = fixtures::User;
using UserListFixture = fixtures::UserList;

TEST(TestResultTest, AdviceAndBothEyesValue) {
  struct Row {
    int right, left;
    const char* tips;
    int eyes;
  };
  // The both-eyes value is the mean rounded down: 13 and 0 give 6, 8 and 7 give 7. In these rows a
  // mean below 8 gives the advice for both eyes, even when one eye reads 13. From 8 up, an eye
  // below 8 is named alone, as with 9 and 7.
  const Row rows[] = {
      {9, 7, "左眼视力较差,请注意", 8},  {7, 9, "右眼视力较差,请注意", 8},
      {8, 8, "视力不错,注意保持", 8},    {8, 7, "双眼视力较差,请注意", 7},
      {13, 0, "双眼视力较差,请注意", 6}, {0, 0, "双眼视力较差,请注意", 0},
      {13, 13, "视力不错,注意保持", 13},
  };
  for (const Row& row : rows) {
    TestingInfo info;
    info.right = row.right;
    info.left = row.left;
    const auto record = MakeUserTest<RecordFixture>(info, 0);
    EXPECT_EQ(record.tips, row.tips) << row.right << "/" << row.left;
    EXPECT_EQ(record.eyes, row.eyes) << row.right << "/" << row.left;
  }
}

TEST(TestResultTest, RecordCarriesTheSetupAndTime) {
  struct Row {
    glassesE glasses;
    distanceE distance;
    bool storedGlasses;
    const char* label;
  };
  // The last row casts a value outside the named distances: the record is still made, with an
  // empty label.
  const Row rows[] = {{glassesE::Y, distanceE::D0, true, "50cm"},
                      {glassesE::N, distanceE::D1, false, "1m"},
                      {glassesE::Y, distanceE::D2, true, "2m"},
                      {glassesE::N, distanceE::D3, false, "3m"},
                      {glassesE::N, static_cast<distanceE>(4), false, ""}};
  for (const Row& row : rows) {
    // The magnification stays 0.6 in every row, so the label can only follow the distance. Right
    // 11 and left 6 differ so that swapped eyes would fail.
    TestingInfo info{modeE::C, row.glasses, row.distance, 0.6f, 11, 6};
    const auto record = MakeUserTest<RecordFixture>(info, 1700000000);
    EXPECT_EQ(record.glasses, row.storedGlasses);
    EXPECT_EQ(record.distance, row.label);
    EXPECT_EQ(record.time, 1700000000);
    EXPECT_EQ(record.right, 11);
    EXPECT_EQ(record.left, 6);
  }
}

TEST(TestResultTest, EveryTestAppendsOneRecordToTheCurrentUser) {
  // Index 1 selects the second user, whose starting 3 and 4 must be replaced.
  UserListFixture users{1, {{"甲", 0, 0, {}}, {"乙", 3, 4, {}}}};
  TestingInfo first{modeE::E, glassesE::Y, distanceE::D3, 0.6f, 9, 7};
  TestingInfo second{modeE::E, glassesE::N, distanceE::D0, 0.1f, 10, 12};

  ASSERT_TRUE(AppendTestResult(users, first, 100));
  ASSERT_TRUE(AppendTestResult(users, second, 200));

  const UserFixture& current = users.users[1];
  // The user's own values hold the latest test only, while the list keeps both.
  EXPECT_EQ(current.right, 10);
  EXPECT_EQ(current.left, 12);
  ASSERT_EQ(current.list.size(), 2u);
  EXPECT_EQ(current.list[0].time, 100);  // oldest first
  EXPECT_EQ(current.list[0].distance, "3m");
  EXPECT_EQ(current.list[1].time, 200);
  EXPECT_EQ(current.list[1].tips, "视力不错,注意保持");
  EXPECT_TRUE(users.users[0].list.empty());  // the other user is untouched
}

// A stored list whose index is stale (past the end) or says "nobody" has no current user: the
// test must stop with the "add a profile first" toast instead of reading past the list.
TEST(TestResultTest, NoCurrentUserWhenTheIndexIsOutsideTheList) {
  struct Row {
    std::int32_t index;
    std::size_t count;
    bool present;
  };
  // The index must be at least 0 and below the count, so 3 of 4 is the last valid one and 1 of 1
  // is already outside.
  const Row rows[] = {{0, 1, true},  {3, 4, true},   {0, 0, false},        {1, 1, false},
                      {7, 2, false}, {-1, 2, false}, {INT32_MIN, 2, false}};
  for (const Row& row : rows) {
    const auto position = CurrentUserPosition(row.index, row.count);
    EXPECT_EQ(position.has_value(), row.present) << row.index << " of " << row.count;
    if (row.present) {
      EXPECT_EQ(*position, static_cast<std::size_t>(row.index));
    }
  }

  // Index 2 with one user: the call reports false and must leave both the values and the list as
  // they were.
  UserListFixture stale{2, {{"甲", 5, 6, {}}}};
  EXPECT_FALSE(AppendTestResult(stale, TestingInfo{}, 100));
  EXPECT_EQ(stale.users[0].left, 5);
  EXPECT_TRUE(stale.users[0].list.empty());
}

}  // namespace
}  // namespace acuity
