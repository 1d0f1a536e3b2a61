/*
 * Checks the decisions around a vision test: whether it may start, which stored result is shown,
 * where leaving leads and what the set-up choices produce. CanStartTest, CurrentUser and
 * LatestResultTexts read the same list through its index, so they have to agree on who is current.
 * BackTargetOf and SetupAnswers depend on their arguments alone here.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "RecordFixtures.h"
#include "acuity/VisionTestFlow.h"

namespace acuity {
namespace {

using fixtures::Record;
using fixtures::User;
using fixtures::UserList;

// A stale index (a list shortened elsewhere, or a damaged store) must stop the test with the toast
// exactly like an empty list, never reach past the end of the users.
TEST(VisionTestFlowTest, TestStartsOnlyWithACurrentUser) {
  struct Row {
    const char* name;
    UserList list;
    bool canStart;
  };
  const User someone{"用户", 0, 0, {}};
  const Row rows[] = {
      {"empty list", {0, {}}, false},
      {"nobody chosen", {-1, {someone}}, false},
      {"index past the end", {1, {someone}}, false},
      {"index far past the end", {5, {someone, someone}}, false},
      {"first user", {0, {someone}}, true},
      {"last of four", {3, {someone, someone, someone, someone}}, true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CanStartTest(row.list), row.canStart) << row.name;
    EXPECT_EQ(CurrentUser(row.list) != nullptr, row.canStart) << row.name;
    // A valid user alone is not enough for result texts, so even the rows that can start expect
    // none.
    EXPECT_EQ(LatestResultTexts(row.list).has_value(), false) << row.name;  // no records yet
  }
  EXPECT_EQ(kNoUserToast, "需要先添加资料");
}

TEST(VisionTestFlowTest, LatestResultIsTheNewestRecordOfTheCurrentUser) {
  Record older;
  older.left = 3;
  older.right = 4;
  Record newer;
  newer.left = 10;
  newer.right = 13;
  // Records run oldest first, so the newest is at the back. The users' own values are 0, which
  // shows that the texts come from the records. A line n reads as 4.0 plus n tenths: 10 gives 5.0
  // and 3 gives 4.3.
  UserList list{1, {{"甲", 0, 0, {older}}, {"乙", 0, 0, {older, newer}}}};
  auto texts = LatestResultTexts(list);
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ(texts->left, "5.0");
  EXPECT_EQ(texts->right, "5.3");

  list.index = 0;
  texts = LatestResultTexts(list);
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ(texts->left, "4.3");
  EXPECT_EQ(texts->right, "4.4");
}

TEST(VisionTestFlowTest, LeavingGoesBackToTheFirstOpener) {
  struct Row {
    std::vector<std::string> names;
    bool reenable;
    const char* screen;
  };
  // The first name alone settles both answers: the last row starts with SelfTest, so nothing is
  // re-enabled although VisionUserInfo follows.
  const Row rows[] = {
      {{"SelfTest"}, false, "SelfTest"},
      {{"VisionUserInfo"}, true, "VisionUserInfo"},
      {{"VisionUserTestInfo", "SelfTest"}, true, "VisionUserTestInfo"},
      {{"SelfTest", "VisionUserInfo"}, false, "SelfTest"},
  };
  for (const Row& row : rows) {
    const BackTarget target = BackTargetOf(row.names);
    EXPECT_EQ(target.reenableOpener, row.reenable) << row.screen;
    EXPECT_EQ(target.screen, row.screen);
  }
  EXPECT_THROW(BackTargetOf({}), std::out_of_range);
}

TEST(VisionTestFlowTest, UntouchedSetupPanelsGiveTheDefaultTest) {
  // The arguments are the chosen positions for chart, glasses and distance, in that order. The
  // magnification stays 0 at this stage; TestingProcedure fills it in from the distance.
  EXPECT_EQ(SetupAnswers(0, 0, 0), (TestingInfo{modeE::E, glassesE::Y, distanceE::D0, 0.0f, 0, 0}));
  EXPECT_EQ(SetupAnswers(1, 1, 3), (TestingInfo{modeE::C, glassesE::N, distanceE::D3, 0.0f, 0, 0}));
}

}  // namespace
}  // namespace acuity
