// The self-test menu inside the booted application: it opens the acuity test and the four
// eye-function checks in place of itself, opens without animation, lets clicks on empty areas
// through, and leads back to the hall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppHarness.h"
#include "acuity/VisionTestCtrl.h"
#include "gui/GComponent.h"
#include "gui/GRoot.h"
#include "screening/SelfTestCtrl.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"

namespace {

using testing_support::AppHarness;

class SelfTestMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.BootToInitOver());
    if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
    ui::CtrlManager::ClosePanel("Login");
    app.RunFor(0.6);
    engine::Log::ClearCapture();
  }
  // The menu as the hall opens it.
  screening::SelfTestCtrl* OpenMenu() {
    auto* hall = ui::CtrlManager::ShowPanel(nullptr, "Hall");
    app.RunFor(0.6);
    EXPECT_TRUE(app.Tap(hall->view()->GetChildByPath("panel/Btn_SelfTest")));
    return ui::CtrlManager::GetCtrl<screening::SelfTestCtrl>("SelfTest");
  }
  AppHarness app;
};

TEST_F(SelfTestMenu, EachButtonReplacesTheMenuWithItsTest) {
  struct Case {
    const char* button;
    const char* screen;
  };
  const Case cases[] = {{"Btn_Vision", "VisionTest"},
                        {"Btn_Health", "EyeHealth"},
                        {"Btn_ColorBlindness", "ColorBlindness"},
                        {"Btn_Contrast", "ContrastTest"},
                        {"Btn_Astigmatism", "AstigmatismTest"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    screening::SelfTestCtrl* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    auto view = menu->view();
    ASSERT_TRUE(app.Tap(view->GetChildByPath(std::string("panel/") + c.button)));
    auto* target = ui::CtrlManager::GetCtrl<ui::MainCtrl>(c.screen);
    if (target) {
      // Closed at once, without a closing animation.
      EXPECT_TRUE(view->IsDisposed());
      EXPECT_EQ(app.Screens(), std::vector<std::string>{c.screen});
      EXPECT_EQ(target->upper.get(), menu);
      if (auto* vision = dynamic_cast<acuity::VisionTestCtrl*>(target)) {
        EXPECT_EQ(vision->ctrlNames, std::vector<std::string>{"SelfTest"});
      }
      target->Back();
      app.RunFor(0.6);
      EXPECT_EQ(app.Screens(), std::vector<std::string>{"SelfTest"});
    } else {
      EXPECT_TRUE(app.LogHas(std::string(c.screen) + " is nil !!!!!!!!!!!!!!!!"));
      EXPECT_FALSE(view->IsDisposed());
      ui::CtrlManager::ClearPanel(c.screen);
    }
    ui::CtrlManager::ClosePanel("SelfTest");
    app.RunFor(0.1);
  }
}

TEST_F(SelfTestMenu, OpensWithoutAnimationAndLetsEmptyAreasThrough) {
  screening::SelfTestCtrl* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->m_panel, nullptr);
  EXPECT_EQ(menu->m_panel->scaleX(), 1);
  EXPECT_EQ(menu->view()->alpha(), 1);
  // An empty spot of the menu (background picture only) hits nothing of the menu.
  const gui::Vec2 empty = app.root().RootToWindow({100, 1000});
  gui::GObject* hit = app.root().HitTestWindow(empty.x, empty.y);
  EXPECT_NE(hit, menu->view().get());
  EXPECT_NE(hit, menu->m_panel);
  // Its buttons still take clicks.
  const gui::Rect r = menu->m_panel->GetChild("Btn_Vision")->GetGlobalRect();
  const gui::Vec2 centre = app.root().RootToWindow({r.x + r.width / 2, r.y + r.height / 2});
  EXPECT_NE(app.root().HitTestWindow(centre.x, centre.y), nullptr);
}

TEST_F(SelfTestMenu, CloseButtonLeadsToTheHall) {
  screening::SelfTestCtrl* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  app.RunFor(0.6);  // the close button is hooked once the opening lock ends
  ASSERT_TRUE(app.Tap(menu->view()->GetChildByPath("panel/btn_close")));
  app.RunFor(0.6);
  EXPECT_EQ(app.Screens(), std::vector<std::string>{"Hall"});
}

}  // namespace
