// The letter and Gabor games inside the booted application: the letter game's 15-second first
// round, and the Gabor board's pairs, mismatches, the level-up once per cleared grid, a shrinking
// block that cannot be chosen again and a time-out that arrives during the shrink.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "gui/GButton.h"
#include "gui/GList.h"
#include "gui/GTween.h"
#include "screening/distinguish/GameOverCtrl.h"
#include "screening/distinguish/GameingCtrl.h"
#include "screening/gabor/GameOverCtrl.h"
#include "screening/gabor/GameingCtrl.h"
#include "screening/shell/GameGrid.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"

namespace {

using testing_support::AppHarness;

class GridGames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.BootToInitOver());
    if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
    ui::CtrlManager::ClosePanel("Login");
    app.RunFor(0.6);
    engine::Log::ClearCapture();
  }
  // Opens `screen` and taps its start button.
  void Start(const char* screen) {
    auto* entry = ui::CtrlManager::ShowPanel(nullptr, screen);
    ASSERT_NE(entry, nullptr);
    app.RunFor(0.6);
    ASSERT_TRUE(app.Tap(entry->view()->GetChildByPath("panel/Btn_Start")));
    app.RunFor(0.1);
  }
  AppHarness app;
};

TEST_F(GridGames, TheLetterGamesFirstRoundEndsAfter15SecondsALaterOneAfter30) {
  using Play = DistinguishTest::GameingCtrl;
  using Over = DistinguishTest::GameOverCtrl;
  Start("DistinguishTest");
  ASSERT_NE(Play::inst.get(), nullptr);
  EXPECT_EQ(Play::inst->round().entry, (screening::LevelEntry{3, 1}));
  EXPECT_DOUBLE_EQ(Play::inst->cellSide(), 500);
  app.RunFor(14.5);
  EXPECT_NE(Play::inst.get(), nullptr);
  app.RunFor(0.6);
  EXPECT_EQ(Play::inst.get(), nullptr);
  ASSERT_NE(Over::inst.get(), nullptr);
  EXPECT_EQ(Over::inst->level, 0);
  // Play again, find one odd letter: the second round allows 30 seconds.
  ASSERT_TRUE(app.Tap(Over::inst->binding()->m_panel->m_Btn_Test));
  app.RunFor(0.1);
  Play* play = Play::inst;
  ASSERT_NE(play, nullptr);
  const int firstPair = play->lastRandomNum;
  const int answer = screening::IndexOfCellId(play->setColor, play->round().entry.columns);
  ASSERT_TRUE(app.Tap(play->binding()->m_panel->m_Lst_Box->GetChildAt(answer)));
  EXPECT_EQ(play->level, 1);
  EXPECT_EQ(play->time, 30);
  EXPECT_NE(play->lastRandomNum, firstPair);
  app.RunFor(29.5);
  EXPECT_NE(Play::inst.get(), nullptr);
  app.RunFor(1.0);
  ASSERT_NE(Over::inst.get(), nullptr);
  EXPECT_EQ(Over::inst->level, 1);
}

class GaborBoard : public GridGames {
 protected:
  using Play = GaborTest::GameingCtrl;
  using Over = GaborTest::GameOverCtrl;
  void SetUp() override {
    GridGames::SetUp();
    Start("GaborTest");
    play = Play::inst;
    ASSERT_NE(play, nullptr);
  }
  gui::GList* List() { return play->binding()->m_panel->m_Lst_Box; }
  // The blocks of the grid by picture.
  std::vector<std::vector<int>> Pairs() {
    std::map<int, std::vector<int>> by;
    for (int k = 0; k < play->board().Size(); ++k) by[play->board().Picture(k)].push_back(k);
    std::vector<std::vector<int>> pairs;
    for (auto& [picture, blocks] : by) pairs.push_back(blocks);
    return pairs;
  }
  bool Tap(int k) { return app.Tap(List()->GetChildAt(k)); }
  bool Selected(int k) { return dynamic_cast<gui::GButton*>(List()->GetChildAt(k))->selected(); }
  Play* play = nullptr;
};

TEST_F(GaborBoard, OneBlockTogglesADifferentPairIsDeselectedAMatchShrinksAway) {
  const auto pairs = Pairs();
  ASSERT_EQ(pairs.size(), 2u);
  const int a = pairs[0][0], b = pairs[0][1], c = pairs[1][0];
  ASSERT_TRUE(Tap(a));
  EXPECT_TRUE(Selected(a));
  ASSERT_TRUE(Tap(a));
  EXPECT_FALSE(Selected(a));
  ASSERT_TRUE(Tap(a));
  ASSERT_TRUE(Tap(c));
  EXPECT_FALSE(Selected(a));
  EXPECT_FALSE(Selected(c));
  EXPECT_TRUE(List()->GetSelection().empty());
  EXPECT_EQ(List()->GetChildAt(a)->scaleX(), 1.0);
  ASSERT_TRUE(Tap(a));
  ASSERT_TRUE(Tap(b));
  app.RunFor(0.2);
  EXPECT_GT(List()->GetChildAt(a)->scaleX(), 0.0);
  EXPECT_LT(List()->GetChildAt(a)->scaleX(), 1.0);
  app.RunFor(0.3);
  EXPECT_EQ(List()->GetChildAt(a)->scaleX(), 0.0);
  EXPECT_EQ(List()->GetChildAt(b)->scaleX(), 0.0);
  EXPECT_EQ(play->level, 0);
}

TEST_F(GaborBoard, AShrinkingBlockCannotBeChosenAgainAndAClearedGridIsOneLevel) {
  const auto pairs = Pairs();
  ASSERT_TRUE(Tap(pairs[0][0]));
  ASSERT_TRUE(Tap(pairs[0][1]));
  app.RunFor(0.1);
  // Chosen again while shrinking: the taps find nothing to select.
  Tap(pairs[0][0]);
  Tap(pairs[0][1]);
  EXPECT_TRUE(List()->GetSelection().empty());
  app.RunFor(0.5);
  EXPECT_EQ(play->level, 0);
  ASSERT_TRUE(Tap(pairs[1][0]));
  ASSERT_TRUE(Tap(pairs[1][1]));
  app.RunFor(0.2);
  Tap(pairs[1][1]);
  Tap(pairs[0][0]);
  app.RunFor(0.5);
  EXPECT_EQ(play->level, 1);
  EXPECT_EQ(play->time, 30);
  // A fresh grid, every block back at full size.
  for (int k = 0; k < play->board().Size(); ++k) EXPECT_EQ(List()->GetChildAt(k)->scaleX(), 1.0);
  app.RunFor(1.0);
  EXPECT_EQ(play->level, 1);
}

TEST_F(GaborBoard, ATimeOutDuringTheLastShrinkEndsTheRunWithoutALevelUp) {
  const auto pairs = Pairs();
  ASSERT_TRUE(Tap(pairs[0][0]));
  ASSERT_TRUE(Tap(pairs[0][1]));
  // The last second of the level: the time-out comes during the last pair's shrink.
  ASSERT_TRUE(app.RunUntil([this] { return play->time == 1; }, 31));
  app.RunFor(0.5);
  ASSERT_NE(Play::inst.get(), nullptr);
  ASSERT_TRUE(Tap(pairs[1][0]));
  ASSERT_TRUE(Tap(pairs[1][1]));
  app.RunFor(0.1);
  ASSERT_NE(Play::inst.get(), nullptr);
  const double scale = List()->GetChildAt(pairs[1][0])->scaleX();
  EXPECT_GT(scale, 0.0);
  EXPECT_LT(scale, 1.0);
  EXPECT_EQ(gui::GTween::Count(), 2);  // the two shrinks
  ASSERT_TRUE(app.RunUntil([] { return Play::inst.get() == nullptr; }, 1));
  // The shrink ended with the panel: nothing of it runs on.
  EXPECT_EQ(gui::GTween::Count(), 0);
  app.RunFor(1.0);
  ASSERT_NE(Over::inst.get(), nullptr);
  EXPECT_EQ(Over::inst->level, 0);
  // No level-up ran on the closed panel: no new grid, no new play screen.
  const int over = app.LogIndex("ChildCtrl Show GameOver");
  ASSERT_GE(over, 0);
  EXPECT_EQ(app.LogIndex("ChildCtrl Show Gameing", over), -1);
}

}  // namespace
