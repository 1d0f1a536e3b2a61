// The booted application driven the way a family uses the acuity test: from the hall through the
// self-test menu to the test panels, with taps routed by the toolkit and swipes fed to the
// engine's pointer, all on simulated time.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "acuity/SelectTypeCtrl.h"
#include "acuity/TestingCtrl.h"
#include "acuity/VisionTestCtrl.h"
#include "data/UserInfoMod.h"
#include "engine/Runtime.h"
#include "gui/GComponent.h"
#include "gui/GLoader.h"
#include "gui/GRoot.h"
#include "gui/GTextField.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"

namespace acuity::testing {

using testing_support::AppHarness;
using testing_support::AppOptions;

// Window pixels of a swipe, y growing downwards, for each direction index.
struct SwipeVector {
  double dx, dy;
};
inline SwipeVector SwipeOf(int direction, double length = 60) {
  static const SwipeVector unit[] = {{1, 0}, {0, 1},  {-1, 0},  {0, -1},
                                     {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  return {unit[direction].dx * length, unit[direction].dy * length};
}

inline AppOptions WindowOptions(int width, int height, double ydpi) {
  AppOptions options;
  options.windowWidth = width;
  options.windowHeight = height;
  options.screenAnswer = nlohmann::ordered_json{{"EventCode", 102},
                                                {"screenWidth", width},
                                                {"screenHight", height},
                                                {"xdpi", ydpi},
                                                {"ydpi", ydpi}};
  return options;
}

// One vision user with no history, current.
inline data::UserInfoLst OneUser() {
  data::UserInfoLst list;
  list.index = 0;
  data::UserInfo user;
  user.name = "小明";
  list.users.push_back(user);
  return list;
}

class AcuityApp {
 public:
  explicit AcuityApp(AppOptions options = {}) : app(std::move(options)) {}

  // Boots to the end of start-up with the loading panel gone and no screen open.
  void Boot(std::uint32_t seed = 7) {
    ASSERT_TRUE(app.BootToInitOver());
    if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
    ui::CtrlManager::ClosePanel("Login");
    app.RunFor(0.6);
    TestingCtrl::random = SeededRandom(seed);
  }

  void SeedUsers(const data::UserInfoLst& list) { data::UserInfoMod::userInfoList(list); }

  // The hall, opened through the registry as a login would.
  void OpenHall() {
    ASSERT_NE(ui::CtrlManager::ShowPanel(nullptr, "Hall"), nullptr);
    app.RunFor(0.6);
  }

  // Hall -> self-test menu -> acuity test entry screen.
  VisionTestCtrl* OpenVisionTest() {
    OpenHall();
    EXPECT_TRUE(TapIn(Screen("Hall"), "panel/Btn_SelfTest"));
    app.RunFor(0.6);
    EXPECT_TRUE(TapIn(Screen("SelfTest"), "panel/Btn_Vision"));
    app.RunFor(0.6);
    return ui::CtrlManager::GetCtrl<VisionTestCtrl>("VisionTest");
  }

  // From the entry screen through the three set-up panels, choosing by tapping each answer.
  TestingCtrl* StartTest(int modePage, int glassesPage, int distancePage) {
    EXPECT_TRUE(TapIn(Screen("VisionTest"), "panel/Btn_Test"));
    app.RunFor(0.6);
    gui::GComponent* select = Top();
    EXPECT_TRUE(TapIn(select, modePage == 0 ? "panel/Btn_E" : "panel/Btn_C"));
    EXPECT_TRUE(TapIn(select, "panel/Btn_Next"));
    app.RunFor(0.6);
    gui::GComponent* glasses = Top();
    EXPECT_TRUE(TapIn(glasses, glassesPage == 0 ? "panel/Btn_Yes" : "panel/Btn_No"));
    EXPECT_TRUE(TapIn(glasses, "panel/Btn_Next"));
    app.RunFor(0.6);
    gui::GComponent* distance = Top();
    EXPECT_TRUE(TapIn(distance, "panel/Btn_Distance" + std::to_string(distancePage)));
    EXPECT_TRUE(TapIn(distance, "panel/Btn_Next"));
    app.RunFor(0.6);
    return TestingCtrl::inst;
  }

  // Leaves the testing panel and closes the set-up panels: back on the entry screen.
  void Abandon() {
    if (TestingCtrl::inst) TestingCtrl::inst->Back();
    app.RunFor(0.6);
    if (SelectTypeCtrl::inst) SelectTypeCtrl::inst->Close(true);
    app.RunFor(0.1);
  }

  // The view of an open main screen.
  gui::GComponent* Screen(const std::string& name) {
    auto* ctrl = ui::CtrlManager::GetCtrl<ui::MainCtrl>(name);
    return ctrl && ctrl->view() && !ctrl->view()->IsDisposed() ? ctrl->view().get() : nullptr;
  }

  // The view of the innermost open test panel.
  gui::GComponent* Top() {
    ui::ParentCtrl* ctrl = ui::CtrlManager::GetCtrl<VisionTestCtrl>("VisionTest");
    while (ctrl && ctrl->child && ctrl->child->view() && !ctrl->child->view()->IsDisposed())
      ctrl = ctrl->child.get();
    return ctrl && ctrl->view() ? ctrl->view().get() : nullptr;
  }

  bool TapIn(gui::GComponent* view, const std::string& path) {
    if (!view) return false;
    return app.Tap(view->GetChildByPath(path));
  }

  gui::GComponent* Testing() {
    return TestingCtrl::inst ? TestingCtrl::inst->view().get() : nullptr;
  }
  gui::GLoader* Optotype() {
    auto* view = Testing();
    return view ? dynamic_cast<gui::GLoader*>(view->GetChildByPath("panel/Ld_Test")) : nullptr;
  }
  std::string Text(gui::GComponent* view, const std::string& path) {
    auto* text = view ? dynamic_cast<gui::GTextField*>(view->GetChildByPath(path)) : nullptr;
    return text ? text->displayText() : "<missing " + path + ">";
  }

  // A drag from a quiet spot above the optotype, one frame pressed, one frame per step moved,
  // then released.
  void Swipe(double dx, double dy, int steps = 3) {
    auto& input = engine::Runtime::Get().input();
    const double h = app.root().RootToWindow({0, 1080}).y;
    const double x0 = app.root().RootToWindow({app.root().width() / 2, 0}).x;
    const double y0 = h * 0.25;
    auto feed = [&](double x, double y, bool down, bool move) {
      if (move) {
        input.FeedPointerMove(static_cast<float>(x), static_cast<float>(h - y));
      } else {
        input.FeedPointer(static_cast<float>(x), static_cast<float>(h - y), down);
      }
      app.root().HandlePointer(x, y, down);
      app.Frame();
    };
    feed(x0, y0, true, false);
    for (int i = 1; i <= steps; ++i) feed(x0 + dx * i / steps, y0 + dy * i / steps, true, true);
    feed(x0 + dx, y0 + dy, false, false);
  }

  // Answers the optotype on screen by swiping the way it opens (or, for a miss, the opposite way).
  void Answer(bool correct) {
    const int shown = TestingCtrl::inst->procedure().TestAngle();
    const int opposite[] = {2, 3, 0, 1, 6, 7, 4, 5};
    const SwipeVector v = SwipeOf(correct ? shown : opposite[shown]);
    Swipe(v.dx, v.dy);
  }

  // One eye: `line` read correctly, then two misses (past the top line no misses are needed).
  void ReadEye(int line) {
    for (int i = 0; i <= std::min(line, 13); ++i) Answer(true);
    if (line < 13) {
      Answer(false);
      Answer(false);
    }
  }

  AppHarness app;
};

}  // namespace acuity::testing
