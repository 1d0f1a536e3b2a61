// The hall inside the booted application: its buttons open the top-level screens, it wraps its
// own building in the loading panel, and its back key only warns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppHarness.h"
#include "gui/GComponent.h"
#include "menus/HallCtrl.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"

namespace {

using testing_support::AppHarness;

// Starts each test from a booted application with the loading and login panels closed, so that the
// hall is the first screen a test opens.
class HallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.BootToInitOver());
    if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
    ui::CtrlManager::ClosePanel("Login");
    // Gives the closing panels time to finish; the log is cleared only afterwards, so that LogHas
    // sees just what the test causes.
    app.RunFor(0.6);
    engine::Log::ClearCapture();
  }
  // Returns null when the panel shown is not a HallCtrl, so callers assert on the result before
  // using it.
  menus::HallCtrl* OpenHall() {
    auto* hall = dynamic_cast<menus::HallCtrl*>(ui::CtrlManager::ShowPanel(nullptr, "Hall"));
    app.RunFor(0.6);
    return hall;
  }
  bool Open(const std::string& screen) {
    return std::find(app.Screens().begin(), app.Screens().end(), screen) != app.Screens().end();
  }
  AppHarness app;
};

TEST_F(HallTest, EachButtonClosesTheHallAndOpensItsScreen) {
  struct Case {
    const char* button;
    const char* screen;
  };
  const Case cases[] = {{"Btn_Videos", "Video"},
                        {"Btn_Game", "Game"},
                        {"Btn_SelfTest", "SelfTest"},
                        {"Btn_Setting", "Setting"},
                        {"Btn_Info", "Info"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    menus::HallCtrl* hall = OpenHall();
    ASSERT_NE(hall, nullptr);
    // Fetched before the tap, so that the old view can still be asked whether it was disposed once
    // the hall has closed.
    auto view = hall->view();
    ASSERT_TRUE(app.Tap(view->GetChildByPath(std::string("panel/") + c.button)));
    app.RunFor(0.6);
    auto* target = ui::CtrlManager::GetCtrl<ui::MainCtrl>(c.screen);
    // Both outcomes are accepted, depending on whether the screen's controller is registered. With
    // one, the hall must be gone; without one, it must remain usable.
    if (target) {
      EXPECT_TRUE(view->IsDisposed());
      EXPECT_FALSE(ui::CtrlManager::HasPanel("Hall"));
      EXPECT_TRUE(Open(c.screen));
      // The opened screen remembers the hall as its upper controller, although the hall's view is
      // already disposed.
      EXPECT_EQ(target->upper.get(), hall);
      ui::CtrlManager::ClosePanel(c.screen);
    } else {
      // Not built yet: the registry says so, and the hall stays for the next choice.
      EXPECT_TRUE(app.LogHas(std::string(c.screen) + " is nil !!!!!!!!!!!!!!!!"));
      EXPECT_FALSE(view->IsDisposed());
      EXPECT_TRUE(Open("Hall"));
      ui::CtrlManager::ClosePanel("Hall");
      // Drops what the failed opening left under this screen's name, so the next button starts
      // from the same state.
      ui::CtrlManager::ClearPanel(c.screen);
    }
    app.RunFor(0.1);
  }
}

TEST_F(HallTest, TheHallTakesOverAndClosesTheLoadingPanel) {
  // The hall must end in the same state whether it finds a loading panel already open or not: no
  // loading controller, a loading value of -1 and the hall as the only screen.
  for (bool alreadyLoading : {false, true}) {
    SCOPED_TRACE(alreadyLoading ? "loading panel already open" : "no loading panel");
    if (alreadyLoading) {
      ASSERT_NE(ui::LoadingCtrl::getCtrl(100), nullptr);
      // Leaves the open panel part-way, at 40, so the -1 checked below shows that the earlier
      // progress was not left standing.
      ui::LoadingCtrl::loading->onLoad(40, -1);
    }
    ASSERT_NE(OpenHall(), nullptr);
    EXPECT_EQ(ui::LoadingCtrl::loading, nullptr);
    EXPECT_EQ(app.LoadingValue(), -1);
    EXPECT_EQ(app.Screens(), std::vector<std::string>{"Hall"});
    ui::CtrlManager::ClosePanel("Hall");
  }
}

TEST_F(HallTest, BackOnlyWarnsAndAReturnBuildsTheViewAfresh) {
  menus::HallCtrl* hall = OpenHall();
  ASSERT_NE(hall, nullptr);
  // Kept for comparison after the return: the same controller object must then hold a different
  // view, and this one must be disposed. Code that caches a child of the hall's view would
  // therefore go stale after one visit to another screen.
  auto first = hall->view();
  hall->Back();
  EXPECT_TRUE(app.LogHas("返回键未赋值事件或不需要赋值事件 : Hall"));
  EXPECT_FALSE(first->IsDisposed());
  // Leave by the self-test menu and come back through its close button.
  ASSERT_TRUE(app.Tap(first->GetChildByPath("panel/Btn_SelfTest")));
  app.RunFor(0.6);
  auto* menu = ui::CtrlManager::GetCtrl<ui::MainCtrl>("SelfTest");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(app.Tap(menu->view()->GetChildByPath("panel/btn_close")));
  app.RunFor(0.6);
  EXPECT_EQ(app.Screens(), std::vector<std::string>{"Hall"});
  EXPECT_NE(hall->view(), first);
  EXPECT_TRUE(first->IsDisposed());
}

}  // namespace
