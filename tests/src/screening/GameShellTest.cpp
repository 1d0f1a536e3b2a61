// The test-game shell inside the booted application, told on the colour game: the countdown and
// how a pick resets it, every way of leaving a run stopping it, the best-result rule on the result
// screen and the entry label, and the game menu that leads to the games and back to the hall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppHarness.h"
#include "data/SaveData.h"
#include "data/StoreKeys.h"
#include "gui/GList.h"
#include "gui/GTextField.h"
#include "menus/GameCtrl.h"
#include "screening/color/ColorTestCtrl.h"
#include "screening/color/GameOverCtrl.h"
#include "screening/color/GameingCtrl.h"
#include "screening/shell/GameGrid.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"

namespace {

using testing_support::AppHarness;
using Play = ColorTest::GameingCtrl;
using Over = ColorTest::GameOverCtrl;

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.BootToInitOver());
    if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
    ui::CtrlManager::ClosePanel("Login");
    app.RunFor(0.6);
    engine::Log::ClearCapture();
  }

  screening::ColorTestCtrl* OpenEntry() {
    ui::CtrlManager::ShowPanel(nullptr, "ColorTest");
    app.RunFor(0.6);
    return ui::CtrlManager::GetCtrl<screening::ColorTestCtrl>("ColorTest");
  }
  Play* Start(screening::ColorTestCtrl* entry) {
    EXPECT_TRUE(app.Tap(entry->binding()->m_panel->m_Btn_Start));
    app.RunFor(0.1);
    return Play::inst;
  }
  static std::string Shown(gui::GTextField* text) { return text->displayText(); }
  // Taps the answer cell (or, with `wrong`, another one).
  void Pick(Play* play, bool wrong = false) {
    gui::GList* list = play->binding()->m_panel->m_Lst_Box;
    const int answer = screening::IndexOfCellId(play->setColor, play->round().entry.columns);
    const int k = wrong ? (answer == 0 ? 1 : 0) : answer;
    ASSERT_TRUE(app.Tap(list->GetChildAt(k)));
  }
  AppHarness app;
};

TEST_F(Shell, TheCountdownTicksEachSecondAndAPickRestartsTheRoundsTime) {
  auto* entry = OpenEntry();
  Play* play = Start(entry);
  ASSERT_NE(play, nullptr);
  gui::GTextField* time = play->binding()->m_panel->m_Text_Time;
  // (seconds run since the last check, what the timer shows)
  struct Step {
    double seconds;
    bool pick;
    const char* shown;
    int level;
  };
  const Step steps[] = {
      {0.95, false, "29", 0},                        // the first tick, a second after the start
      {1.0, false, "28", 0},  {0.5, true, "30", 1},  // a pick shows the full time at once
      {0.5, false, "29", 1},  // ... and the pending tick follows within a second
      {27.0, false, "2", 1},  {1.0, false, "1", 1},
  };
  for (const Step& s : steps) {
    app.RunFor(s.seconds);
    if (s.pick) Pick(play);
    EXPECT_EQ(Shown(time), s.shown) << "after " << s.seconds;
    EXPECT_EQ(play->level, s.level);
  }
  // Zero: the run ends with the level reached, as the first result ever.
  app.RunFor(1.0);
  EXPECT_EQ(Play::inst.get(), nullptr);
  ASSERT_NE(Over::inst.get(), nullptr);
  EXPECT_EQ(Over::inst->level, 1);
  EXPECT_EQ(data::SaveData::GetVal<std::int32_t>(data::keys::kColorLevel), 1);
}

TEST_F(Shell, LeavingARunInAnyWayStopsTheCountdownAndStoresNothing) {
  struct Case {
    const char* how;
    void (*leave)(Play*);
  };
  const Case cases[] = {
      {"Back", [](Play* p) { p->Back(); }},
      {"close button",
       [](Play* p) {
         gui::EventContext c;
         p->Btn_Close(c);
       }},
      {"entry closed", [](Play*) { ui::CtrlManager::GetCtrl<ui::MainCtrl>("ColorTest")->Close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    auto* entry = OpenEntry();
    Play* play = Start(entry);
    ASSERT_NE(play, nullptr);
    app.RunFor(29.5);  // the time-out would come half a second later, during the closing
    c.leave(play);
    app.RunFor(40);
    EXPECT_EQ(Play::inst.get(), nullptr);
    EXPECT_EQ(Over::inst.get(), nullptr);
    EXPECT_FALSE(data::SaveData::HasKey(data::keys::kColorLevel));
    EXPECT_FALSE(app.LogHas("ChildCtrl Show GameOver"));
    if (ui::CtrlManager::HasPanel("ColorTest")) {
      // Back from the play screen returns to the entry screen, switched on again.
      EXPECT_TRUE(entry->enabled);
      ui::CtrlManager::ClosePanel("ColorTest");
    }
    app.RunFor(0.1);
  }
}

TEST_F(Shell, TheResultScreenKeepsTheGreaterBestAndRefreshesTheEntry) {
  auto* entry = OpenEntry();
  gui::GTextField* entryLabel = entry->binding()->m_panel->m_Text_Level;
  const std::string designed = Shown(entryLabel);
  // (this run, best stored before or -1 for none, best shown and stored after)
  struct Case {
    int run;
    int before;
    int after;
  };
  const Case cases[] = {{0, -1, 0}, {5, 0, 5}, {3, 5, 5}, {5, 5, 5}, {9, 5, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    if (c.before < 0) {
      EXPECT_FALSE(data::SaveData::HasKey(data::keys::kColorLevel));
      EXPECT_EQ(Shown(entryLabel), designed);
    } else {
      EXPECT_EQ(data::SaveData::GetVal<std::int32_t>(data::keys::kColorLevel), c.before);
    }
    Over* over = Over::Instantiate(entry, c.run);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(Shown(over->binding()->m_panel->m_Text_NowLevel),
              "本次找到 " + std::to_string(c.run) + " 块");
    EXPECT_EQ(Shown(over->binding()->m_panel->m_Text_LastLevel),
              "最好成绩：" + std::to_string(c.after) + " 块");
    EXPECT_EQ(data::SaveData::GetVal<std::int32_t>(data::keys::kColorLevel), c.after);
    EXPECT_EQ(Shown(entryLabel), "最好成绩：找到 " + std::to_string(c.after) + " 块");
    over->Back();
    app.RunFor(0.6);
    EXPECT_EQ(Over::inst.get(), nullptr);
    EXPECT_TRUE(entry->enabled);
  }
}

TEST_F(Shell, PlayAgainStartsAFreshRunAndMoreLeavesToTheMenu) {
  auto* entry = OpenEntry();
  Play* first = Start(entry);
  ASSERT_NE(first, nullptr);
  Pick(first);
  Pick(first);
  Pick(first, true);
  app.RunFor(0.1);
  ASSERT_NE(Over::inst.get(), nullptr);
  EXPECT_EQ(Over::inst->level, 2);
  ASSERT_TRUE(app.Tap(Over::inst->binding()->m_panel->m_Btn_Test));
  app.RunFor(0.1);
  Play* again = Play::inst;
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->level, 0);
  EXPECT_EQ(again->time, 30);
  EXPECT_EQ(Over::inst.get(), nullptr);
  EXPECT_EQ(again->round().entry, (screening::LevelEntry{2, 2}));
  Pick(again, true);
  app.RunFor(0.1);
  ASSERT_NE(Over::inst.get(), nullptr);
  ASSERT_TRUE(app.Tap(Over::inst->binding()->m_panel->m_Btn_More));
  app.RunFor(0.6);
  EXPECT_EQ(app.Screens(), std::vector<std::string>{"Game"});
  EXPECT_EQ(Over::inst.get(), nullptr);
}

TEST_F(Shell, TheGameMenuOpensEachGameInItsPlaceAndLeadsBackToTheHall) {
  struct Case {
    const char* button;
    const char* screen;
  };
  const Case cases[] = {{"Btn_SK", "ColorTest"},
                        {"Btn_TZ", "DistinguishTest"},
                        {"Btn_SB", "GaborTest"},
                        {"Btn_ZB", "Training"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    auto* hall = ui::CtrlManager::ShowPanel(nullptr, "Hall");
    app.RunFor(0.6);
    ASSERT_TRUE(app.Tap(hall->view()->GetChildByPath("panel/Btn_Game")));
    app.RunFor(0.6);
    auto* menu = ui::CtrlManager::GetCtrl<menus::GameCtrl>("Game");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(app.Screens(), std::vector<std::string>{"Game"});
    ASSERT_TRUE(app.Tap(menu->view()->GetChildByPath(std::string("panel/") + c.button)));
    app.RunFor(0.6);
    if (auto* game = ui::CtrlManager::GetCtrl<ui::MainCtrl>(c.screen)) {
      EXPECT_EQ(app.Screens(), std::vector<std::string>{c.screen});
      // The game's Back returns here.
      game->Back();
      app.RunFor(0.6);
      EXPECT_EQ(app.Screens(), std::vector<std::string>{"Game"});
    } else {
      EXPECT_TRUE(app.LogHas(std::string(c.screen) + " is nil !!!!!!!!!!!!!!!!"));
      EXPECT_EQ(app.Toasts(), std::vector<std::string>{"暂未开放"});
      EXPECT_EQ(app.Screens(), std::vector<std::string>{"Game"});
    }
    menu->Back();
    app.RunFor(0.6);
    EXPECT_EQ(app.Screens(), std::vector<std::string>{"Hall"});
    ui::CtrlManager::ClosePanel("Hall");
    app.RunFor(4);
  }
}

}  // namespace
