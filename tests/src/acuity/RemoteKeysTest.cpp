// The testing panel driven by a remote: on a TV box the arrows answer the optotype and confirm
// is "can't see"; on a headset the arrows move the focus between its two buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include "AcuityApp.h"
#include "engine/Runtime.h"
#include "input/FocusGrid.h"
#include "input/RemoteControlEffectCtrl.h"

namespace {

namespace at = acuity::testing;
using acuity::TestingCtrl;
using testing_support::AppOptions;

AppOptions ChannelOptions(const char* channel) {
  AppOptions options = at::WindowOptions(1920, 1080, 96);
  options.channelAnswer = nlohmann::ordered_json{{"EventCode", 100}, {"channel", channel}};
  return options;
}

class RemoteKeysTest : public ::testing::Test {
 protected:
  void Start(const char* channel) {
    a = std::make_unique<at::AcuityApp>(ChannelOptions(channel));
    a->Boot();
    a->SeedUsers(at::OneUser());
    ASSERT_TRUE(a->OpenVisionTest());
    testing = a->StartTest(0, 1, 0);
    ASSERT_TRUE(testing);
  }
  void Key(int code) {
    auto& in = engine::Runtime::Get().input();
    in.FeedKey(code, true);
    a->app.Frame();
    in.FeedKey(code, false);
    a->app.Frame();
  }
  // The arrow that points the way the optotype on screen opens.
  static int ArrowFor(int direction) {
    switch (direction) {
      case 0:
        return input::FocusGrid::kRight;
      case 1:
        return input::FocusGrid::kDown;
      case 2:
        return input::FocusGrid::kLeft;
      default:
        return input::FocusGrid::kUp;
    }
  }
  std::unique_ptr<at::AcuityApp> a;
  TestingCtrl* testing = nullptr;
};

TEST_F(RemoteKeysTest, OnATvBoxTheArrowsAnswerAndConfirmIsCantSee) {
  Start("2500");
  ASSERT_EQ(input::RemoteControlEffectCtrl::Current(), &testing->focus);
  EXPECT_FALSE(testing->focus.m_Light()->visible());
  Key(input::FocusGrid::kConfirm);  // the first page: confirm starts the right eye
  ASSERT_TRUE(testing->procedure().EyeUnderTest());
  const auto toasts = a->app.Toasts();
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), "如果看不清点击确认按钮"), toasts.end());
  const int line = testing->procedure().TestVision();
  Key(ArrowFor(testing->procedure().TestAngle()));
  EXPECT_EQ(testing->procedure().CorrectRight(), 1);
  EXPECT_TRUE(testing->procedure().LastAnswerRight());
  Key(ArrowFor((testing->procedure().TestAngle() + 2) % 4));  // the opposite way
  EXPECT_EQ(testing->procedure().ErrorRight(), 1);
  Key(input::FocusGrid::kConfirm);  // can't see: a wrong answer too
  EXPECT_EQ(testing->procedure().ErrorRight(), 2);
  EXPECT_GE(testing->procedure().TestVision(), line);
}

TEST_F(RemoteKeysTest, OnAHeadsetTheArrowsMoveTheFocusAndAnswerNothing) {
  Start("1000");
  ASSERT_EQ(input::RemoteControlEffectCtrl::Current(), &testing->focus);
  EXPECT_TRUE(testing->focus.m_Light()->visible());
  EXPECT_EQ(testing->focus.Focused()->name, "Btn_Ok");
  Key(input::FocusGrid::kRight);
  EXPECT_EQ(testing->focus.Focused()->name, "Btn_CantSee");
  Key(input::FocusGrid::kLeft);
  EXPECT_EQ(testing->focus.Focused()->name, "Btn_Ok");
  Key(input::FocusGrid::kConfirm);  // clicks Btn_Ok: the right eye's test starts
  EXPECT_TRUE(testing->procedure().EyeUnderTest());
  Key(input::FocusGrid::kUp);
  Key(input::FocusGrid::kDown);
  EXPECT_EQ(testing->procedure().CorrectRight() + testing->procedure().ErrorRight(), 0);
}

TEST_F(RemoteKeysTest, OnATvBoxTheRemoteAloneLeadsFromTheHallToTheFirstOptotype) {
  a = std::make_unique<at::AcuityApp>(ChannelOptions("2500"));
  a->Boot();
  a->SeedUsers(at::OneUser());
  a->OpenHall();
  // Hall: right twice to the self-test; its first test; the entry's test button; then each
  // set-up panel: its first choice, down to "next" (on the distance panel past the rule and
  // the calibration entry).
  for (int key : {275, 275, 13}) Key(key);
  a->app.RunFor(0.6);
  Key(13);
  a->app.RunFor(0.6);
  Key(13);
  a->app.RunFor(0.6);
  for (int panel = 0; panel < 3; ++panel) {
    SCOPED_TRACE(panel);
    Key(13);
    for (int row = 0; row < (panel == 2 ? 3 : 1); ++row) Key(274);
    ASSERT_TRUE(input::RemoteControlEffectCtrl::Current()->Focused());
    EXPECT_EQ(input::RemoteControlEffectCtrl::Current()->Focused()->name, "Btn_Next");
    Key(13);
    a->app.RunFor(0.6);
  }
  ASSERT_TRUE(TestingCtrl::inst);
  EXPECT_EQ(input::RemoteControlEffectCtrl::Current(), &TestingCtrl::inst->focus);
  Key(13);  // confirm turns the first page: the right eye is under test
  EXPECT_TRUE(TestingCtrl::inst->procedure().EyeUnderTest());
}

}  // namespace
