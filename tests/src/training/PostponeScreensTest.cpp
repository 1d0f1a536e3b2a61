// The Postpone training as a plan item: answers read from the E's rotation, the three variants,
// the result's score, grade and range, the variants' separate bests (never a negative one), today's
// record, playing again without doubling the close button, and the countdown to the next item.
#include <cmath>

#include "PlanScreens.h"
#include "acuity/E.h"
#include "data/SaveData.h"
#include "gui/GTextField.h"
#include "training/PostponeCtrl.h"
#include "training/PostponeGameOverCtrl.h"
#include "training/PostponeRun.h"

namespace training::testing {
namespace {

class PostponeScreensTest : public PlanScreensTest {
 protected:
  PostponeCtrl* Start(video::VideoEnum type, bool withNext = false) {
    std::vector<video::VideoInfo> queue{ItemOf(type)};
    if (withNext) queue.push_back(Placeholder());
    video::Help2Child::To(host, std::move(queue));
    app.RunFor(0.6);
    return PostponeCtrl::inst;
  }
  // A swipe toward the opening of the E on screen.
  void AnswerRight() {
    const double rotation = PostponeCtrl::inst->E()->rotation();
    const int direction = static_cast<int>(std::lround(rotation / 90)) % 4;
    const double dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
    app.Swipe(960, 540, 960 + dx[direction] * 200, 540 + dy[direction] * 200, 4);
    app.RunFor(0.2);
  }
  std::string ResultText(const char* name) {
    auto* text = dynamic_cast<gui::GTextField*>(
        PostponeGameOverCtrl::inst->view()->GetChildByPath(std::string("panel/") + name));
    return text ? text->displayText() : "";
  }
  static std::optional<std::int32_t> Best(int variant) {
    return data::SaveData::TryGetVal<std::int32_t>(
        PostponeRun::keyFractionLst[static_cast<std::size_t>(variant)]);
  }
};

TEST_F(PostponeScreensTest, StillEFollowsTheAnswersAndTheResultIsGradedAndRecorded) {
  PostponeCtrl* training = Start(video::VideoEnum::Postpone0);
  ASSERT_NE(training, nullptr);
  Shot("postpone-0.png");
  const double largest = static_cast<gui::GComponent*>(training->E())->GetChild("icon")->width();
  for (int i = 0; i < 5; ++i) AnswerRight();
  EXPECT_EQ(training->run.fraction, 5);
  EXPECT_EQ(training->run.shownSize, 5);
  // At true physical size: 0.1 x the 5 m height of line 5 at the host's 96 dpi.
  EXPECT_NEAR(static_cast<gui::GComponent*>(training->E())->GetChild("icon")->width(),
              acuity::E::ESize[5] * 0.1 / 25.4 * 96, 1e-3);
  EXPECT_LT(static_cast<gui::GComponent*>(training->E())->GetChild("icon")->width(), largest);
  EXPECT_TRUE(app.LogHas("正确"));
  ASSERT_TRUE(TapPath(training->view().get(), "panel/Btn_CantSee"));
  EXPECT_EQ(training->run.error, 1);
  EXPECT_EQ(training->run.shownSize, 4);
  app.RunFor(181);
  ASSERT_NE(PostponeGameOverCtrl::inst, nullptr);
  app.RunFor(0.6);
  Shot("postpone-result.png");
  // 5 right - 1 wrong = 4: score 14, "C".
  EXPECT_EQ(PostponeGameOverCtrl::inst->fraction, 14);
  EXPECT_EQ(ResultText("Text_Fraction"), "C");
  EXPECT_EQ(ResultText("Text_Range"), "4.0-4.2");
  EXPECT_EQ(Best(0), 14);
  EXPECT_FALSE(Best(1));
  EXPECT_EQ(DoneToday(), std::vector<std::int32_t>{ItemOf(video::VideoEnum::Postpone0).videoIndex});
  // One plan item: the result stays until it is left.
  auto* panel =
      dynamic_cast<gui::GComponent*>(PostponeGameOverCtrl::inst->view()->GetChild("panel"));
  EXPECT_EQ(panel->GetController("skip")->selectedIndex(), 2);
  app.RunFor(10);
  ASSERT_NE(PostponeGameOverCtrl::inst, nullptr);
  ASSERT_TRUE(TapPath(PostponeGameOverCtrl::inst->view().get(), "panel/Btn_Exit"));
  Answer(true);
  EXPECT_EQ(PostponeCtrl::inst, nullptr);
  EXPECT_TRUE(host->enabled);
}

TEST_F(PostponeScreensTest, ANegativeScoreIsShownButNeverKeptAsBest) {
  data::SaveData::SetVal(PostponeRun::keyFractionLst[1], std::int32_t{3});
  PostponeCtrl* training = Start(video::VideoEnum::Postpone1);
  ASSERT_NE(training, nullptr);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(TapPath(training->view().get(), "panel/Btn_CantSee"));
  app.RunFor(182);
  ASSERT_NE(PostponeGameOverCtrl::inst, nullptr);
  EXPECT_EQ(PostponeGameOverCtrl::inst->fraction, -32);
  EXPECT_EQ(ResultText("Text_Fraction"), "C");
  EXPECT_EQ(Best(1), 3);
  // Without a best at all, a negative one is not stored either.
  ASSERT_TRUE(TapPath(PostponeGameOverCtrl::inst->view().get(), "panel/Btn_Test"));
  app.RunFor(0.6);
  data::SaveData::DeleteKey(PostponeRun::keyFractionLst[1]);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(TapPath(training->view().get(), "panel/Btn_CantSee"));
  app.RunFor(182);
  ASSERT_NE(PostponeGameOverCtrl::inst, nullptr);
  EXPECT_EQ(PostponeGameOverCtrl::inst->fraction, -8);
  EXPECT_FALSE(Best(1));
}

TEST_F(PostponeScreensTest, PlayingAgainHooksTheCloseButtonUpOnce) {
  PostponeCtrl* training = Start(video::VideoEnum::Postpone0);
  ASSERT_NE(training, nullptr);
  app.RunFor(182);
  ASSERT_NE(PostponeGameOverCtrl::inst, nullptr);
  ASSERT_TRUE(TapPath(PostponeGameOverCtrl::inst->view().get(), "panel/Btn_Test"));
  app.RunFor(0.6);
  EXPECT_EQ(PostponeGameOverCtrl::inst, nullptr);
  EXPECT_EQ(training->run.time, PostponeRun::timeMax);
  EXPECT_EQ(training->run.fraction, 0);
  engine::Log::ClearCapture();
  ASSERT_TRUE(TapPath(training->view().get(), "panel/btn_close"));
  app.RunFor(0.1);
  int dialogs = 0;
  for (const auto& line : app.Logs()) dialogs += line.text == "ChildCtrl Show Tips";
  EXPECT_EQ(dialogs, 1);
  // While it asks the clock stands and swipes are not answers.
  const int time = training->run.time;
  const int answers = training->run.fraction + training->run.error;
  app.Swipe(960, 540, 1160, 540, 4);
  app.RunFor(3);
  EXPECT_EQ(training->run.time, time);
  EXPECT_EQ(training->run.fraction + training->run.error, answers);
  Answer(false);
  app.RunFor(2);
  EXPECT_LT(training->run.time, time);
  // And "看不清" is one answer per tap.
  ASSERT_TRUE(TapPath(training->view().get(), "panel/Btn_CantSee"));
  EXPECT_EQ(training->run.error, 1);
}

TEST_F(PostponeScreensTest, PulsingEGlidesInsideItsFrameAndThePlanGoesOn) {
  PostponeCtrl* training = Start(video::VideoEnum::Postpone2, true);
  ASSERT_NE(training, nullptr);
  gui::GObject* e = training->E();
  EXPECT_NEAR(e->scaleX(), 0, 0.01);
  const gui::Vec2 start = e->xy();
  app.RunFor(5);
  EXPECT_GT(e->scaleX(), 0.2);
  EXPECT_NE(e->xy().x, start.x);
  const Bounds& b = training->movement.bounds;
  // 500 frames a diagonal of its box.
  const double diag = std::hypot(b.right - b.left, b.bottom - b.top);
  double path = 0;
  for (int i = 0; i < 600; ++i) {
    const gui::Vec2 before = e->xy();
    app.Frame();
    path += std::hypot(e->x() - before.x, e->y() - before.y);
    ASSERT_GE(e->x(), b.left - 10);
    ASSERT_LE(e->x(), b.right + 10);
    ASSERT_GE(e->y(), b.top - 10);
    ASSERT_LE(e->y(), b.bottom + 10);
  }
  EXPECT_NEAR(path, diag * 600 / 500, diag * 0.05);
  Shot("postpone-2.png");
  app.RunFor(157);  // 182 s in all: the result's countdown has just begun
  ASSERT_NE(PostponeGameOverCtrl::inst, nullptr);
  EXPECT_EQ(Best(2), 1);
  // Two plan items: the countdown closes both screens and hands on the placeholder, which opens
  // nothing, so the menu is back.
  app.RunFor(screening::SkipCountdown::kSeconds + 1);
  EXPECT_EQ(PostponeGameOverCtrl::inst, nullptr);
  EXPECT_EQ(PostponeCtrl::inst, nullptr);
  EXPECT_TRUE(host->enabled);
  EXPECT_TRUE(host->view()->visible());
}

}  // namespace
}  // namespace training::testing
