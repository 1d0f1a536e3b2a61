// The Training game inside the booted application: the E at true physical size answered from its
// rotation through three stages, the stage clock, the score, best and badge, and the entry's best.
#include <cmath>

#include "PlanScreens.h"
#include "acuity/E.h"
#include "data/SaveData.h"
#include "gui/GLoader.h"
#include "gui/GTextField.h"
#include "training/TrainingCtrl.h"
#include "training/TrainingGameOverCtrl.h"
#include "training/TrainingGameingCtrl.h"

namespace training::testing {
namespace {

class TrainingScreensTest : public PlanScreensTest {
 protected:
  Training::GameingCtrl* Start() {
    entry = dynamic_cast<TrainingCtrl*>(ui::CtrlManager::ShowPanel(nullptr, "Training"));
    if (!entry) return nullptr;
    app.RunFor(0.6);
    TapPath(entry->view().get(), "panel/Btn_Start");
    app.RunFor(0.6);
    return Training::GameingCtrl::inst;
  }
  void Answer(bool right) {
    // The turn shown: drawn into the E's picture, the loader itself upright.
    auto* e = dynamic_cast<gui::GLoader*>(Training::GameingCtrl::inst->E());
    const double rotation = e->rotation() + e->pictureRotation();
    int direction = static_cast<int>(std::lround(rotation / 90)) % 4;
    if (!right) direction = (direction + 2) % 4;
    const double dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
    app.Swipe(960, 540, 960 + dx[direction] * 200, 540 + dy[direction] * 200, 4);
    app.RunFor(0.1);
  }
  std::string Shown(gui::GComponent* view, const char* path) {
    auto* text = dynamic_cast<gui::GTextField*>(view->GetChildByPath(path));
    return text ? text->displayText() : "";
  }
  TrainingCtrl* entry = nullptr;
};

TEST_F(TrainingScreensTest, APerfectRunThroughThreeStagesScoresTheMostAndKeepsTheBest) {
  Training::GameingCtrl* play = Start();
  ASSERT_NE(play, nullptr);
  auto* e = play->E();
  // The largest E at 0.1 x its 5 m height at the host's 96 dpi.
  EXPECT_NEAR(e->width(), acuity::E::ESize[0] * 0.1 / 25.4 * 96, 1e-3);
  Shot("training-stage1.png");
  for (int i = 0; i < 16; ++i) Answer(true);
  EXPECT_EQ(play->run.stage, 1);
  EXPECT_EQ(Shown(play->view().get(), "panel/Text_Level"), "第2阶段");
  EXPECT_NEAR(e->width(), acuity::E::ESize[0] * 0.1 / 25.4 * 96, 1e-3);
  Shot("training-stage2.png");
  for (int i = 0; i < 21; ++i) Answer(true);
  EXPECT_EQ(play->run.stage, 2);
  // The gliding E moves by itself inside its box.
  const gui::Vec2 before = e->xy();
  app.RunFor(1);
  EXPECT_NE(e->xy().x, before.x);
  Shot("training-stage3.png");
  for (int i = 0; i < 31 && Training::GameingCtrl::inst; ++i) Answer(true);
  ASSERT_NE(Training::GameOverCtrl::inst, nullptr);
  app.RunFor(0.6);
  Shot("training-result.png");
  auto* result = Training::GameOverCtrl::inst->view().get();
  EXPECT_EQ(Training::GameOverCtrl::inst->fraction, 225);
  EXPECT_EQ(Shown(result, "panel/Text_Fraction"), "本次得分：225分");
  EXPECT_EQ(Shown(result, "panel/Text_LastFraction"), "最好成绩：225分");
  EXPECT_EQ(dynamic_cast<gui::GLoader*>(result->GetChildByPath("panel/Ld_Level"))->url(),
            "ui://Game/game_test_lv5");
  EXPECT_EQ(data::SaveData::GetVal<std::int32_t>(Training::GameOverCtrl::keyFraction), 225);
  EXPECT_EQ(Shown(entry->view().get(), "panel/Text_Fraction"), "最好成绩：225分");

  // Play again and let the clock run out: three stages of 61 s, score 1, the best stays.
  ASSERT_TRUE(TapPath(result, "panel/Btn_Test"));
  app.RunFor(0.6);
  ASSERT_NE(Training::GameingCtrl::inst, nullptr);
  app.RunFor(182);
  EXPECT_NE(Training::GameingCtrl::inst, nullptr);
  app.RunFor(2);
  ASSERT_NE(Training::GameOverCtrl::inst, nullptr);
  EXPECT_EQ(Training::GameOverCtrl::inst->fraction, 1);
  EXPECT_EQ(Shown(Training::GameOverCtrl::inst->view().get(), "panel/Text_LastFraction"),
            "最好成绩：225分");
}

TEST_F(TrainingScreensTest, WrongAnswersInARowEnlargeTheEAndLeavingShowsNoResult) {
  Training::GameingCtrl* play = Start();
  ASSERT_NE(play, nullptr);
  for (int i = 0; i < 4; ++i) Answer(true);
  EXPECT_EQ(play->run.testVision, 4);
  Answer(false);
  EXPECT_EQ(play->run.testVision, 4);
  Answer(false);
  EXPECT_EQ(play->run.testVision, 3);
  EXPECT_NEAR(play->E()->width(), acuity::E::ESize[3] * 0.1 / 25.4 * 96, 1e-3);
  app.RunFor(0.6);
  ASSERT_TRUE(TapPath(play->view().get(), "panel/btn_close"));
  app.RunFor(0.6);
  EXPECT_EQ(Training::GameingCtrl::inst, nullptr);
  EXPECT_EQ(Training::GameOverCtrl::inst, nullptr);
  EXPECT_FALSE(data::SaveData::HasKey(Training::GameOverCtrl::keyFraction));
  EXPECT_TRUE(entry->enabled);
}

}  // namespace
}  // namespace training::testing
