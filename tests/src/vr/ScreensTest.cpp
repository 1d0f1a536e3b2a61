// Remote-control focus on the hall and the self-test menu, and the VR panel's demonstration
// scene, inside the booted application.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AppHarness.h"
#if defined(OVISEL_TEST_LOGIN)
#include "account/LoginCtrl.h"
#endif
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "gui/GButton.h"
#include "gui/GComponent.h"
#include "gui/GGraph.h"
#include "gui/GRoot.h"
#include "gui/GTextField.h"
#include "gui/GTween.h"
#include "input/RemoteControlEffectCtrl.h"
#include "menus/HallCtrl.h"
#include "screening/SelfTestCtrl.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"
#include "vr/VRPanelCtrl.h"

namespace {

using testing_support::AppHarness;
using testing_support::AppOptions;

AppOptions Channel(const char* channel) {
  AppOptions options;
  options.channelAnswer = nlohmann::ordered_json{{"EventCode", 100}, {"channel", channel}};
  return options;
}

class ScreensTest : public ::testing::Test {
 protected:
  void Boot(const char* channel) {
    app = std::make_unique<AppHarness>(Channel(channel));
    ASSERT_TRUE(app->BootToInitOver());
    if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
    ui::CtrlManager::ClosePanel("Login");
    app->RunFor(0.6);
  }
  void Key(int code) {
    auto& in = engine::Runtime::Get().input();
    in.FeedKey(code, true);
    app->Frame();
    in.FeedKey(code, false);
    app->Frame();
  }
  std::string FocusedName() {
    input::RemoteControlEffectCtrl* focus = input::RemoteControlEffectCtrl::Current();
    return focus && focus->Focused() ? focus->Focused()->name : "";
  }
  std::unique_ptr<AppHarness> app;
};

TEST_F(ScreensTest, OnATvBoxTheArrowsMoveTheFrameThroughTheHallAndTheSelfTestMenu) {
  Boot("2500");
  auto* hall = dynamic_cast<menus::HallCtrl*>(ui::CtrlManager::ShowPanel(nullptr, "Hall"));
  ASSERT_TRUE(hall);
  app->RunFor(0.6);
  ASSERT_EQ(input::RemoteControlEffectCtrl::Current(), &hall->focus);
  gui::GGraph* light = hall->focus.m_Light();
  ASSERT_TRUE(light);
  EXPECT_TRUE(light->visible());
  EXPECT_EQ(light->parent(), hall->binding()->m_panel);
  EXPECT_EQ(FocusedName(), "Btn_Videos");
  // Placed while the panel was still growing in, the frame stands on the first button.
  auto sameRect = [](gui::GObject* a, gui::GObject* b) {
    gui::Rect ra = a->GetGlobalRect(), rb = b->GetGlobalRect();
    EXPECT_NEAR(ra.x, rb.x, 0.5);
    EXPECT_NEAR(ra.y, rb.y, 0.5);
    EXPECT_NEAR(ra.width, rb.width, 0.5);
    EXPECT_NEAR(ra.height, rb.height, 0.5);
  };
  sameRect(light, hall->binding()->m_panel->m_Btn_Videos);

  struct Step {
    int key;
    const char* focused;
  };
  // One row of five: right to its end and no further, left back.
  for (const Step& s : {Step{275, "Btn_Game"}, Step{275, "Btn_SelfTest"}, Step{275, "Btn_Setting"},
                        Step{275, "Btn_Info"}, Step{275, "Btn_Info"}, Step{273, "Btn_Info"},
                        Step{276, "Btn_Setting"}, Step{276, "Btn_SelfTest"}}) {
    Key(s.key);
    EXPECT_EQ(FocusedName(), s.focused) << "key " << s.key;
  }
  // The frame glides there in 0.3 s and takes the button's place and size.
  app->RunFor(0.4);
  sameRect(light, hall->binding()->m_panel->m_Btn_SelfTest);

  // Return clicks the focused button: the hall leaves for the self-test menu, whose focus takes
  // the keys.
  Key(13);
  app->RunFor(0.6);
  auto* self = ui::CtrlManager::GetCtrl<screening::SelfTestCtrl>("SelfTest");
  ASSERT_TRUE(self && ui::CtrlManager::HasPanel("SelfTest"));
  EXPECT_FALSE(ui::CtrlManager::HasPanel("Hall"));
  EXPECT_FALSE(hall->focus.IsOpen());
  ASSERT_EQ(input::RemoteControlEffectCtrl::Current(), &self->focus);
  // The close button above a row of five: columns map between the rows.
  EXPECT_EQ(FocusedName(), "Btn_Vision");
  for (const Step& s :
       {Step{273, "btn_close"}, Step{274, "Btn_Vision"}, Step{275, "Btn_Health"},
        Step{275, "Btn_ColorBlindness"}, Step{273, "btn_close"}, Step{276, "btn_close"},
        Step{274, "Btn_Vision"}, Step{275, "Btn_Health"}, Step{275, "Btn_ColorBlindness"},
        Step{275, "Btn_Contrast"}, Step{275, "Btn_Astigmatism"}, Step{273, "btn_close"}}) {
    Key(s.key);
    EXPECT_EQ(FocusedName(), s.focused) << "key " << s.key;
  }
  // Back leaves the menu for the hall, focused afresh.
  Key(27);
  app->RunFor(0.6);
  EXPECT_TRUE(ui::CtrlManager::HasPanel("Hall"));
  EXPECT_FALSE(ui::CtrlManager::HasPanel("SelfTest"));
  EXPECT_EQ(input::RemoteControlEffectCtrl::Current(), &hall->focus);
  EXPECT_EQ(FocusedName(), "Btn_Videos");
}

TEST_F(ScreensTest, OnAPhoneTheArrowsReachNoFocusAndNoFrameIsDrawn) {
  Boot("3000");
  auto* hall = dynamic_cast<menus::HallCtrl*>(ui::CtrlManager::ShowPanel(nullptr, "Hall"));
  ASSERT_TRUE(hall);
  app->RunFor(0.6);
  EXPECT_FALSE(hall->focus.IsOpen());
  EXPECT_EQ(input::RemoteControlEffectCtrl::Current(), nullptr);
  EXPECT_EQ(hall->binding()->m_panel->GetChild("Light"), nullptr);
  Key(275);
  Key(13);
  app->RunFor(0.6);
  EXPECT_TRUE(ui::CtrlManager::HasPanel("Hall"));
}

TEST_F(ScreensTest, TheVrPanelSwingsItsSceneUntilItIsLeft) {
  Boot("1000");
  engine::Scene& scene = *engine::Scene::Current();
  auto* panel = dynamic_cast<vr::VRPanelCtrl*>(ui::CtrlManager::ShowPanel(nullptr, "VRPanel"));
  ASSERT_TRUE(panel);
  ASSERT_TRUE(panel->vrmode);
  EXPECT_EQ(panel->vrmode->parent(), scene.Find("Main"));
  engine::SceneObject* sphere = panel->vrmode->Find("Sphere");
  engine::SceneObject* bg = panel->vrmode->Find("Bg");
  ASSERT_TRUE(sphere && bg);
  EXPECT_EQ(panel->gTweener.size(), 2u);
  // From -1 to 1 in a second and back: the sphere by its 1.6, the panel opposite by its 2.5.
  struct Sample {
    double at, sphere, bg;
  };
  double now = 0;
  for (const Sample& s :
       {Sample{0.5, 0, 0}, Sample{1.0, 1.6, -2.5}, Sample{2.0, -1.6, 2.5}, Sample{2.5, 0, 0}}) {
    app->RunFor(s.at - now);
    now = s.at;
    SCOPED_TRACE(s.at);
    EXPECT_NEAR(sphere->localPosition.x, s.sphere, 0.12);
    EXPECT_NEAR(bg->localPosition.x, s.bg, 0.12);
  }
  EXPECT_TRUE(gui::GTween::IsTweening(sphere));
  // A drag turns the view 0.2° a pixel.
  app->Swipe(900, 500, 1000, 500, 5);
  app->Frame();
  engine::Vec3 f = scene.Find("Rig")->rotation().Rotate({0, 0, 1});
  EXPECT_NEAR(std::atan2(f.x, f.z) * 180 / M_PI, -20, 0.01);

  // Leaving: the scene goes, both swings stop, the hall opens.
  std::weak_ptr<engine::SceneObject> demo = panel->vrmode->weak_from_this();
  panel->Back();
  EXPECT_TRUE(demo.expired());
  EXPECT_EQ(panel->vrmode, nullptr);
  EXPECT_TRUE(scene.Find("Main")->children().empty());
  EXPECT_FALSE(gui::GTween::IsTweening(sphere));  // compared by address only
  EXPECT_FALSE(gui::GTween::IsTweening(bg));
  app->RunFor(0.6);
  EXPECT_TRUE(ui::CtrlManager::HasPanel("Hall"));
  EXPECT_FALSE(ui::CtrlManager::HasPanel("VRPanel"));
  // Opened again, it builds a fresh scene.
  panel = dynamic_cast<vr::VRPanelCtrl*>(ui::CtrlManager::ShowPanel(nullptr, "VRPanel"));
  ASSERT_TRUE(panel && panel->vrmode);
  EXPECT_EQ(scene.Find("Main")->children().size(), 1u);
}

TEST_F(ScreensTest, OnATvBoxEveryScreenTakesItsRowsFromWhereItsButtonsStand) {
  Boot("2500");
  using Rows = std::vector<std::vector<std::string>>;
  struct Case {
    const char* screen;
    Rows rows;
    const char* first;  // where the focus starts: not on the close button
  };
  const Case cases[] = {
      {"Game", {{"btn_close"}, {"Btn_SK", "Btn_TZ", "Btn_SB", "Btn_ZB"}}, "Btn_SK"},
      {"Setting",
       {{"btn_close"},
        {"Btn_Self"},
        {"Btn_Feedback", "Btn_Service", "Btn_Account", "Btn_Test"},
        {"Btn_Train", "Btn_ExclusiveGuidance", "Btn_TrainingLnstructions", "Btn_Calibrate"}},
       "Btn_Self"},
      {"Info",
       {{"btn_close"},
        {"Btn_JM", "Btn_Lore", "Btn_Myopia", "Btn_Farsightedness"},
        {"Btn_Amblyopia", "Btn_Astigmatism", "Btn_Strabismus"}},
       "Btn_JM"},
      {"HallAllinOne",
       {{"btn_close"},
        {"Btn_Select0", "Btn_Select1", "Btn_Select2", "Btn_Select3", "Btn_Select4", "Btn_Select5"}},
       "Btn_Select0"},
      {"More", {{"btn_close"}}, "btn_close"},
      {"Training", {{"btn_close"}, {"Btn_Start"}}, "Btn_Start"},
      {"VisionFile",
       {{"btn_close"}, {"Lb_Info"}, {"Lb_Info0", "Lb_Info1", "Lb_Info2"}, {"Btn_Add"}},
       "Lb_Info"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    ASSERT_TRUE(ui::CtrlManager::ShowPanel(nullptr, c.screen));
    app->RunFor(0.6);
    input::RemoteControlEffectCtrl* focus = input::RemoteControlEffectCtrl::Current();
    ASSERT_TRUE(focus && focus->IsLive());
    EXPECT_EQ(focus->RowNames(), c.rows);
    EXPECT_EQ(FocusedName(), c.first);
    // The frame stands on the focused component.
    ASSERT_TRUE(focus->m_Light() && focus->Focused());
    EXPECT_TRUE(focus->m_Light()->visible());
    EXPECT_NEAR(focus->m_Light()->GetGlobalRect().x, focus->Focused()->GetGlobalRect().x, 0.5);
    ui::CtrlManager::ClosePanel(c.screen);
    app->RunFor(0.6);
    EXPECT_FALSE(focus->IsOpen());
  }
}

}  // namespace

#if defined(OVISEL_TEST_LOGIN)
TEST_F(ScreensTest, OnATvBoxTheLoginFieldsAreTypedWithTheOnScreenKeyboard) {
  app = std::make_unique<AppHarness>(Channel("2500"));
  ASSERT_TRUE(app->BootToInitOver());
  app->RunFor(1);
  // The privacy notice over the login form has the keys, on its accept button.
  EXPECT_EQ(FocusedName(), "Btn_Close");
  Key(13);
  app->RunFor(0.6);
  EXPECT_EQ(FocusedName(), "Lb_Name");
  Key(13);  // the phone field: the keyboard comes up on its first key
  gui::GComponent* board = dynamic_cast<gui::GComponent*>(app->root().GetChild("OnScreenKeyboard"));
  ASSERT_TRUE(board);
  EXPECT_EQ(FocusedName(), "Key_1");
  // Only the focus that takes the keys shows its frame.
  auto* login = ui::CtrlManager::GetCtrl<Http2::LoginCtrl>("Login");
  ASSERT_TRUE(login);
  EXPECT_FALSE(login->focus.m_Light()->visible());
  EXPECT_TRUE(input::RemoteControlEffectCtrl::Current()->m_Light()->visible());
  // 1, 3, a letter the phone field refuses, 8, then delete the 8.
  for (int key : {13, 275, 275, 13, 274, 13, 273, 275, 275, 275, 275, 275, 13}) Key(key);
  auto* name =
      dynamic_cast<gui::GTextInput*>(app->root().GetChildByPath("Login/panel/Lb_Name/title"));
  ASSERT_TRUE(name);
  EXPECT_EQ(name->text(), "138");
  // Down from the 8 (column 7): i, j (7 / 10 × 9 = 6.3), m; 删除 is next to it, then 完成.
  for (int key : {274, 274, 274, 275}) Key(key);
  EXPECT_EQ(FocusedName(), "Key_删除");
  Key(13);
  EXPECT_EQ(name->text(), "13");
  Key(275);
  EXPECT_EQ(FocusedName(), "Key_完成");
  Key(13);  // done: the keyboard goes and the login form has the keys again
  EXPECT_EQ(app->root().GetChild("OnScreenKeyboard"), nullptr);
  EXPECT_EQ(FocusedName(), "Lb_Name");
  EXPECT_TRUE(login->focus.m_Light()->visible());
  Key(274);
  Key(13);  // the password field brings it back
  EXPECT_NE(app->root().GetChild("OnScreenKeyboard"), nullptr);
  Key(27);  // back puts it away too
  EXPECT_EQ(app->root().GetChild("OnScreenKeyboard"), nullptr);
  EXPECT_EQ(FocusedName(), "Lb_Psw");

  // The sign-up panel over the form has its own rows, starting on its phone field.
  Key(274);
  EXPECT_EQ(FocusedName(), "Switch_True");
  Key(274);
  EXPECT_EQ(FocusedName(), "Btn_SignUp");
  Key(13);
  app->RunFor(0.6);
  EXPECT_EQ(FocusedName(), "input_phone");
  Key(275);
  EXPECT_EQ(FocusedName(), "Btn_Get");
  Key(276);
  Key(13);
  EXPECT_NE(app->root().GetChild("OnScreenKeyboard"), nullptr);
  Key(13);  // "1"
  Key(27);
  Key(27);  // the keyboard, then the panel
  app->RunFor(0.6);
  EXPECT_EQ(FocusedName(), "Btn_SignUp");
}
#endif
