// The Shuttle game as a plan item: intro, the grids clicked in order, the clock, the result with
// its grade, best and today's record, the countdown to the next item, and leaving with a question.
#include <algorithm>

#include "PlanScreens.h"
#include "data/BestResult.h"
#include "data/SaveData.h"
#include "gui/GTextField.h"
#include "training/ShuttleCtrl.h"
#include "training/ShuttleGameOverCtrl.h"
#include "training/ShuttleGameingCtrl.h"

namespace training::testing {
namespace {

class ShuttleScreensTest : public PlanScreensTest {
 protected:
  Shuttle::GameingCtrl* Start(std::vector<video::VideoInfo> queue) {
    video::Help2Child::To(host, std::move(queue));
    app.RunFor(0.6);
    if (!ShuttleCtrl::inst) return nullptr;
    EXPECT_FALSE(ShuttleCtrl::inst->view()->IsDisposed());
    Shot("shuttle-intro.png");
    TapPath(ShuttleCtrl::inst->view().get(), "panel/Btn_Start");
    app.RunFor(0.6);
    return Shuttle::GameingCtrl::inst;
  }
  // The cell showing `number` on the play screen.
  gui::GObject* Cell(int number) {
    gui::GList* list = Shuttle::GameingCtrl::inst->List();
    for (int i = 0; i < list->numChildren(); ++i)
      if (list->GetChildAt(i)->text() == std::to_string(number)) return list->GetChildAt(i);
    return nullptr;
  }
  void ClickGrid() {
    const int n = Shuttle::GameingCtrl::inst->run.n();
    for (int k = 1; k <= n * n; ++k) ASSERT_TRUE(app.Tap(Cell(k))) << k;
  }
  std::string Text(const std::string& path) {
    auto* text =
        dynamic_cast<gui::GTextField*>(Shuttle::GameingCtrl::inst->view()->GetChildByPath(path));
    return text ? text->displayText() : "";
  }
  void SetUp() override {
    PlanScreensTest::SetUp();
    schulte = ItemOf(video::VideoEnum::Schulte);
  }
  video::VideoInfo schulte;
};

TEST_F(ShuttleScreensTest, GridsInOrderToTheEndRecordTodayAndCountOnToTheNextItem) {
  Shuttle::GameingCtrl* play = Start({schulte, Placeholder()});
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(ShuttleCtrl::inst, nullptr);
  EXPECT_EQ(Text("panel/Text_Time"), "180");
  EXPECT_EQ(play->List()->numChildren(), 9);
  Shot("shuttle-3x3.png");
  // Wrong numbers play the wrong sound and change nothing, however often.
  audio->ClearPlayed();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.Tap(Cell(5)));
  EXPECT_EQ(play->run.nowIndex, 1);
  ASSERT_EQ(audio->played().size(), 3u);
  EXPECT_NE(audio->played()[0].name.find("错误提示音"), std::string::npos);
  ClickGrid();
  EXPECT_NE(audio->played().back().name.find("正确提示音"), std::string::npos);
  EXPECT_EQ(play->List()->numChildren(), 16);
  EXPECT_EQ(Text("panel/Text_Num"), "下一个：1");
  EXPECT_EQ(Text("panel/Text_Level"), "第2个");
  // Font sizes shrink with the grid.
  auto* cell = dynamic_cast<gui::GComponent*>(Cell(1));
  EXPECT_EQ(dynamic_cast<gui::GTextField*>(cell->GetChild("title"))->fontSize(), 150);
  while (Shuttle::GameingCtrl::inst && play->run.level < 6) ClickGrid();
  Shot("shuttle-9x9.png");
  while (Shuttle::GameingCtrl::inst) ClickGrid();
  Shuttle::GameOverCtrl* result = Shuttle::GameOverCtrl::inst;
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->level, 23);
  auto* panel = dynamic_cast<gui::GComponent*>(result->view()->GetChild("panel"));
  EXPECT_EQ(panel->GetController("grades")->selectedIndex(), 0);
  EXPECT_EQ(panel->GetController("skip")->selectedIndex(), 1);
  app.RunFor(0.6);
  Shot("shuttle-result.png");
  EXPECT_EQ(data::SaveData::GetVal<std::int32_t>(Shuttle::GameOverCtrl::keyLevel), 23);
  EXPECT_EQ(DoneToday(), std::vector<std::int32_t>{schulte.videoIndex});
  // The countdown hands the placeholder to the dispatcher, which opens nothing: the menu is back.
  app.RunFor(screening::SkipCountdown::kSeconds + 1);
  EXPECT_EQ(Shuttle::GameOverCtrl::inst, nullptr);
  EXPECT_TRUE(host->enabled);
  EXPECT_TRUE(host->view()->visible());
}

TEST_F(ShuttleScreensTest, TimeOutGradesAndTheLastItemCloses) {
  Shuttle::GameingCtrl* play = Start({schulte});
  ASSERT_NE(play, nullptr);
  for (int k = 1; k <= 9; ++k) ASSERT_TRUE(app.Tap(Cell(k)));
  app.RunFor(150);
  EXPECT_NE(Shuttle::GameingCtrl::inst, nullptr);
  app.RunFor(30);
  ASSERT_NE(Shuttle::GameOverCtrl::inst, nullptr);
  EXPECT_EQ(Shuttle::GameOverCtrl::inst->level, 1);
  auto* panel =
      dynamic_cast<gui::GComponent*>(Shuttle::GameOverCtrl::inst->view()->GetChild("panel"));
  EXPECT_EQ(panel->GetController("grades")->selectedIndex(), 3);
  // A worse run later keeps the better best.
  data::SaveData::SetVal(Shuttle::GameOverCtrl::keyLevel, std::int32_t{4});
  // Play again: a fresh run on the same plan.
  ASSERT_TRUE(TapPath(Shuttle::GameOverCtrl::inst->view().get(), "panel/Btn_Test"));
  app.RunFor(0.6);
  ASSERT_NE(Shuttle::GameingCtrl::inst, nullptr);
  EXPECT_EQ(Shuttle::GameingCtrl::inst->run.level, 0);
  app.RunFor(181);
  ASSERT_NE(Shuttle::GameOverCtrl::inst, nullptr);
  EXPECT_EQ(data::SaveData::GetVal<std::int32_t>(Shuttle::GameOverCtrl::keyLevel), 4);
  // One plan item: the countdown closes the result screen and the menu is switched on.
  app.RunFor(screening::SkipCountdown::kSeconds + 1);
  EXPECT_EQ(Shuttle::GameOverCtrl::inst, nullptr);
  EXPECT_TRUE(host->enabled);
  EXPECT_EQ(DoneToday(), std::vector<std::int32_t>{schulte.videoIndex});
}

TEST_F(ShuttleScreensTest, LeavingAsksAndAQuitRecordsNothing) {
  Shuttle::GameingCtrl* play = Start({schulte});
  ASSERT_NE(play, nullptr);
  app.RunFor(10);
  const int before = play->run.time;
  ASSERT_TRUE(TapPath(play->view().get(), "panel/btn_close"));
  app.RunFor(5);  // the clock stands while the dialog asks
  EXPECT_EQ(play->run.time, before);
  Answer(false);
  // A cancel costs one second at once.
  EXPECT_LE(play->run.time, before - 1);
  ASSERT_TRUE(TapPath(play->view().get(), "panel/btn_close"));
  Answer(true);
  EXPECT_EQ(Shuttle::GameingCtrl::inst, nullptr);
  EXPECT_EQ(Shuttle::GameOverCtrl::inst, nullptr);
  EXPECT_TRUE(DoneToday().empty());
  EXPECT_TRUE(host->enabled);

  // The result screen's countdown stands while its dialog asks.
  Start({schulte, Placeholder()});
  app.RunFor(181);
  Shuttle::GameOverCtrl* result = Shuttle::GameOverCtrl::inst;
  ASSERT_NE(result, nullptr);
  app.RunFor(0.6);
  ASSERT_TRUE(TapPath(result->view().get(), "panel/btn_close"));
  app.RunFor(screening::SkipCountdown::kSeconds + 2);
  EXPECT_EQ(Shuttle::GameOverCtrl::inst, result);
  Answer(true);
  EXPECT_EQ(Shuttle::GameOverCtrl::inst, nullptr);
  EXPECT_TRUE(host->enabled);
}

}  // namespace
}  // namespace training::testing
