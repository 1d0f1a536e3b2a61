// The screen framework inside the booted application: registry and lifecycle, the opening lock,
// the animations and the blur, the close cascade of child panels, button monitoring and toasts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppHarness.h"
#include "engine/Audio.h"
#include "engine/BlurEffect.h"
#include "gui/GButton.h"
#include "gui/GRoot.h"
#include "gui/GTextField.h"
#include "ui/AudioHelper.h"
#include "ui/BasicsBinder.h"
#include "ui/ChildCtrl.h"
#include "ui/CtrlManager.h"
#include "ui/Gfgui.h"
#include "ui/LoadingCtrl.h"
#include "ui/MainCtrl.h"
#include "ui/Panel.h"
#include "ui/Screen.h"
#include "ui/ScreenRegistry.h"
#include "ui/ToastBinder.h"
#include "ui/ToastCtrl.h"
#include "ui/ToastSink.h"

using testing_support::AppHarness;
using ui::AnimType;

namespace {

// A main screen made from the shared dialog component, which has the "panel" every screen needs
// and a close button in it.
class DialogScreen : public ui::MainCtrl {
 public:
  // Read in Init, so a test must set it before ShowPanel; a change while the screen is open has no
  // effect until the next opening.
  std::int32_t openAnim = 35;
  int backs = 0;
  int oks = 0;
  // The view must exist before AddBtn, because okButton looks the button up inside view_. Init
  // comes last and picks up the animation the test chose.
  void Instantiate(const std::string& name) override {
    ctrlName = name;
    view_ = ui::Gfgui::ShowToGRoot("Basics", "Tips", std::nullopt, true);
    AddBtn();
    Init();
  }
  void AddBtn() override {
    MainCtrl::AddBtn();
    // Registered through AddOnClick rather than on the button's own onClick, so the click goes
    // through the framework's listener bookkeeping that ClearAllListen empties.
    AddOnClick(okButton(), [this](gui::EventContext&) { ++oks; });
  }
  void Init() override {
    // Set ahead of the base Init, so that the opening is prepared with the test's value.
    animType = openAnim;
    MainCtrl::Init();
  }
  // Counts the call and leaves the screen open, so a test can tap the close button and check
  // whether it is hooked, and how many times, without losing the view.
  void Back() override { ++backs; }
  // Both lookups search the current view_ on every call, so after a reopening they give the
  // buttons of the new view. They need a view to be there.
  gui::GObject* okButton() const { return view_->GetChildByPath("panel/Btn_Ok"); }
  gui::GObject* closeButton() const { return view_->GetChildByPath("panel/btn_close"); }
};

// A direction-answering screen: it asks for swipes every frame.
class SwipeScreen : public DialogScreen {
 public:
  std::vector<input::GestureState> got;
  void Init() override {
    DialogScreen::Init();
    GH.Add([this](input::GestureState s) { got.push_back(s); });
  }
  // Gestures are asked for from the update alone. A screen whose updates are switched off
  // therefore collects nothing in got.
  void Update() override { GestureOnClick(false); }
};

// An untyped child panel whose steps are run by hand in Open: create the view, hook the buttons,
// then Init. The typed panels further down leave that order to their PanelSpec.
class DialogPanel : public ui::ChildCtrl {
 public:
  static DialogPanel* Open(ui::ParentCtrl* parent) {
    auto* panel = Instantiate<DialogPanel>(parent, "Basics", "Tips", true);
    panel->AddBtn();
    panel->Init();
    return panel;
  }
  void Init() override {
    // Zero sets none of the animation flags, which are combined with a bitwise or.
    animType = 0;
    ChildCtrl::Init();
  }
};

// Typed panels on the shared dialog: what ran, in which order, with which carried answer.
std::vector<std::string> steps;

// Self is passed on to ui::Panel so that every concrete class has its own inst, and Order and
// Owner are the two settings under test. Both step methods append to the global steps, so a test
// has to clear it before it compares.
template <class Self, ui::PanelOrder Order, ui::PanelOwner Owner>
class StepPanel : public ui::Panel<Self, pkg::Basics::UI_Tips> {
 public:
  static constexpr ui::PanelSpec kPanel{
      .package = "Basics", .component = "Tips", .order = Order, .owner = Owner, .animType = 0};
  // The carried answer arrives through the constructor, so it is already there whichever of AddBtn
  // and Init runs first.
  explicit StepPanel(std::string carried) : carried(std::move(carried)) {}
  std::string carried;
  void AddBtn() override {
    ui::ChildCtrl::AddBtn();
    // The suffix appears when the typed view is already attached. The test expects it in both
    // orders, so the binding has to be in place before the first step, not just before the last.
    steps.push_back("AddBtn " + carried + (this->binding() ? " bound" : ""));
  }
  void Init() override {
    ui::ChildCtrl::Init();
    steps.push_back("Init " + carried);
  }
};
class ButtonsFirst
    : public StepPanel<ButtonsFirst, ui::PanelOrder::AddBtnFirst, ui::PanelOwner::Opener> {
  using StepPanel::StepPanel;
};
// Differs from ButtonsFirst in the order alone, so a difference in the recorded steps comes from
// the PanelSpec.
class FilledFirst
    : public StepPanel<FilledFirst, ui::PanelOrder::InitFirst, ui::PanelOwner::Opener> {
  using StepPanel::StepPanel;
};
// Owned by the UI root although a screen opens it, so closing that screen must leave it standing.
class Outliving : public StepPanel<Outliving, ui::PanelOrder::AddBtnFirst, ui::PanelOwner::UiRoot> {
  using StepPanel::StepPanel;
};

// Bindings that do not fit their components.
class MisboundPanel : public ui::Panel<MisboundPanel, pkg::Toast::UI_Toast> {
 public:
  // The spec asks for the Tips component while the class is typed on the Toast binding, so the
  // view that gets made cannot match.
  static constexpr ui::PanelSpec kPanel{.package = "Basics", .component = "Tips"};
};
// Has no spec of its own: the name it is registered under serves as both package and component, as
// the expected log line with Setting twice shows.
class MisboundScreen : public ui::Screen<MisboundScreen, pkg::Toast::UI_Toast> {};

class FrameworkTest : public ::testing::Test {
 protected:
  // Leaves the booted application with no screen open, the test's own dialog registered as Hall,
  // and an empty log, so that log checks see lines of the test body and not of the start-up.
  void SetUp() override {
    ASSERT_TRUE(app.BootToInitOver());
    // Only the screens of the test: the first screen goes, and its opening lock is let run out.
    if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
    // The typed lookup gives null when Login is not a MainCtrl; closing by name covers that case.
    if (auto* login = ui::CtrlManager::GetCtrl<ui::MainCtrl>("Login")) {
      login->Close();
    } else {
      ui::CtrlManager::ClosePanel("Login");
    }
    app.RunFor(0.6);
    ASSERT_TRUE(app.Screens().empty());
    hall = ui::CtrlManager::AddCtrl<DialogScreen>("Hall");
    engine::Log::ClearCapture();
  }
  // The animation is stored first because Init runs inside ShowPanel. The result is null when Hall
  // is already open or could not be shown, which is why tests compare it with hall.
  DialogScreen* Open(std::int32_t anim = 35) {
    hall->openAnim = anim;
    return dynamic_cast<DialogScreen*>(ui::CtrlManager::ShowPanel(nullptr, "Hall"));
  }
  AppHarness app;
  DialogScreen* hall = nullptr;
};

}  // namespace

TEST_F(FrameworkTest, ASecondShowPanelOfAnOpenScreenGivesNone) {
  ASSERT_EQ(Open(), hall);
  auto view = hall->view();
  EXPECT_EQ(ui::CtrlManager::ShowPanel(nullptr, "Hall"), nullptr);
  EXPECT_TRUE(app.LogHas("请勿重复实例化同一个panel 已含有panelHall"));
  EXPECT_EQ(hall->view(), view);
  EXPECT_EQ(app.Screens(), (std::vector<std::string>{"Hall"}));
  EXPECT_EQ(ui::CtrlManager::GetCtrl<DialogScreen>("Hall"), hall);
  // The lookup checks the type as well as the name: Hall is registered, but not as a LoadingCtrl,
  // so the answer is null rather than a wrongly typed pointer.
  EXPECT_EQ(ui::CtrlManager::GetCtrl<ui::LoadingCtrl>("Hall"), nullptr);
  EXPECT_EQ(ui::CtrlManager::GetCtrl<DialogScreen>("Setting"), nullptr);
  // Closing an unopened screen only warns.
  ui::CtrlManager::ClosePanel("Game");
  EXPECT_TRUE(app.LogHas("Game 不存在,无法关闭,如果已在其他地方处理可以忽略"));
}

TEST_F(FrameworkTest, AutoScreenOpensAndLeavesByClosing) {
  auto* autoScreen = ui::CtrlManager::ShowPanel(nullptr, "Auto");
  ASSERT_NE(autoScreen, nullptr);
  ASSERT_NE(autoScreen->view(), nullptr);
  EXPECT_NE(autoScreen->m_panel, nullptr);
  EXPECT_TRUE(app.LogHas("Auto--->Add Btn"));
  EXPECT_TRUE(app.LogHas("Awake is over Auto"));
  autoScreen->Back();
  EXPECT_TRUE(autoScreen->view()->IsDisposed());
  EXPECT_FALSE(ui::CtrlManager::HasPanel("Auto"));
}

TEST_F(FrameworkTest, AddressesThatNameNoSoundPlayNothing) {
  auto audio = std::make_shared<engine::SilentAudio>();
  engine::Audio::Use(audio);
  // Four ways to miss: an address of a component instead of a sound, an unknown package, text
  // without the address form, and an empty string.
  for (const char* address : {"ui://Toast/Toast", "ui://Nowhere/sound", "not an address", ""}) {
    ui::AudioHelper::GPlayOneShotSound(address);
    ui::AudioHelper::PlayBGM(address, true);
  }
  EXPECT_TRUE(audio->played().empty());
  EXPECT_FALSE(audio->isPlaying());
  // Use is a static setting that could outlast this test, so the recording audio is taken out
  // again.
  engine::Audio::Use(nullptr);
}

TEST_F(FrameworkTest, AnimatedCloseDisposesAfterTheClosingAnimationOnly) {
  struct Case {
    std::int32_t anim;
    // Seconds from AnimClose to disposal; 0 means the view is gone before the call returns.
    double closedAfter;
  };
  for (const Case& c : {Case{35, 0.45}, Case{1, 0}, Case{99, 0.45}}) {
    SCOPED_TRACE(c.anim);
    ASSERT_EQ(Open(c.anim), hall);
    app.RunFor(0.6);
    // Keeping the handle lets the checks below ask the view about its state after the screen has
    // closed.
    auto view = hall->view();
    hall->AnimClose(true);
    // The buttons are dead as soon as closing begins, also in the cases where the view stays
    // visible for a while.
    EXPECT_FALSE(hall->ButtonControl());
    if (c.closedAfter == 0) {
      EXPECT_TRUE(view->IsDisposed());
    } else {
      // Brackets the moment of disposal: with 0.45 the view must still be there at 0.40 s and be
      // gone at 0.50 s.
      app.RunFor(c.closedAfter - 0.05);
      EXPECT_FALSE(view->IsDisposed());
      EXPECT_TRUE(ui::CtrlManager::HasPanel("Hall"));
      app.RunFor(0.1);
      EXPECT_TRUE(view->IsDisposed());
    }
    EXPECT_FALSE(ui::CtrlManager::HasPanel("Hall"));
    EXPECT_FALSE(hall->enabled);
    EXPECT_TRUE(ui::Gfgui::viewDic.empty());
  }
}

TEST_F(FrameworkTest, OpeningLockRaisesButtonSwitchAtHalfASecondAndHooksClose) {
  ASSERT_EQ(Open(), hall);
  EXPECT_FALSE(hall->buttonSwitch());
  EXPECT_FALSE(hall->btnSwitch);
  // The checks sit on both sides of the half second: still locked at 0.45 s, open at 0.55 s.
  app.RunFor(0.45);
  EXPECT_FALSE(hall->buttonSwitch());
  app.Tap(hall->closeButton());  // not hooked yet
  EXPECT_EQ(hall->backs, 0);
  app.RunFor(0.1);
  EXPECT_TRUE(hall->buttonSwitch());
  EXPECT_TRUE(hall->btnSwitch);
  ASSERT_TRUE(app.Tap(hall->closeButton()));
  EXPECT_EQ(hall->backs, 1);

  // Held by another screen, the switch stays down through a reopening.
  hall->Close();
  ASSERT_EQ(Open(), hall);
  app.RunFor(0.2);
  // Lowered at 0.2 s, while the lock is pending. At 0.7 s the lock has run out and ButtonControl
  // is true again, but buttonSwitch must not have been raised over the other holder's head.
  hall->SetButtonSwitch(false);
  app.RunFor(0.5);
  EXPECT_TRUE(hall->ButtonControl());
  EXPECT_FALSE(hall->buttonSwitch());
}

TEST_F(FrameworkTest, AScreenClosedDuringItsLockHooksOnlyItsNewView) {
  ASSERT_EQ(Open(), hall);
  app.RunFor(0.1);
  hall->Close();
  ASSERT_EQ(Open(), hall);  // the first lock is still pending
  // The first lock is due 0.4 s after the reopening and the second at 0.5 s, so both have run by
  // now. One tap must still give one Back; a count of 2 would mean that both had hooked the new
  // view.
  app.RunFor(0.6);
  ASSERT_TRUE(app.Tap(hall->closeButton()));
  EXPECT_EQ(hall->backs, 1);
}

TEST_F(FrameworkTest, ClearAllListenSilencesEveryListener) {
  ASSERT_EQ(Open(), hall);
  app.RunFor(0.6);
  int others = 0;
  // Added directly to the button, past AddOnClick, to show that ClearAllListen also removes
  // listeners the screen did not register itself.
  hall->okButton()->onClick.Add([&] { ++others; });
  ASSERT_TRUE(app.Tap(hall->okButton()));
  EXPECT_EQ(hall->oks, 1);
  EXPECT_EQ(others, 1);
  EXPECT_TRUE(app.LogHas("OnClick---->>>Btn_Ok"));

  const auto registered = hall->switchActionLen;
  hall->ClearAllListen();
  EXPECT_TRUE(hall->switchAction.empty());
  // The counter keeps its value although the list is empty, so it must not be taken for the list's
  // current size.
  EXPECT_EQ(hall->switchActionLen, registered);
  // The tap still lands on the button and succeeds; there is just nobody left to hear it.
  ASSERT_TRUE(app.Tap(hall->okButton()));
  EXPECT_EQ(hall->oks, 1);
  EXPECT_EQ(others, 1);
}

TEST_F(FrameworkTest, BlurIsAnimatedOnlyWhileTheEffectIsEnabled) {
  for (bool enabled : {false, true}) {
    SCOPED_TRACE(enabled);
    auto& blur = engine::BlurEffect::Main();
    blur.enabled = enabled;
    // Both values differ from the resting state of radius 0 and fastFilter 1, so an animation step
    // or a reset shows up in the checks.
    blur.radius = 800;
    blur.fastFilter = 5;
    ASSERT_EQ(Open(AnimType::allStart | AnimType::allEnd), hall);
    // Stops in the middle of the opening. The effect's enabled flag decides whether the radius
    // moves here, while the reset at the end of the lock happens in either case.
    app.RunFor(0.2);
    if (enabled) {
      EXPECT_GT(blur.radius, 0);
      EXPECT_LT(blur.radius, 800);
    } else {
      EXPECT_EQ(blur.radius, 800);
      EXPECT_EQ(blur.fastFilter, 5);
    }
    app.RunFor(0.4);  // the lock's final reset
    EXPECT_EQ(blur.radius, 0);
    EXPECT_EQ(blur.fastFilter, 1);

    // The opening left the radius at 0, so it is moved away again to make the closing animation's
    // effect visible.
    blur.radius = 300;
    blur.fastFilter = 3;
    hall->AnimClose(true);
    app.RunFor(0.1);
    if (enabled) {
      EXPECT_NE(blur.radius, 300);
    } else {
      EXPECT_EQ(blur.radius, 300);
      EXPECT_EQ(blur.fastFilter, 3);
    }
    app.RunFor(0.5);
    EXPECT_FALSE(ui::CtrlManager::HasPanel("Hall"));
  }
}

TEST_F(FrameworkTest, OpeningAnimationScalesThePanelFromSevenTenths) {
  ASSERT_EQ(Open(AnimType::SizeStart | AnimType::AlphaStart), hall);
  // The panel starts at scale 0 and jumps to at least 0.7 on the first frame, so it is not seen at
  // full size before the animation takes hold.
  EXPECT_EQ(hall->m_panel->scaleX(), 0);
  app.Frame();
  EXPECT_GE(hall->m_panel->scaleX(), 0.7);
  EXPECT_LT(hall->view()->alpha(), 1);
  app.RunFor(0.6);
  EXPECT_DOUBLE_EQ(hall->m_panel->scaleX(), 1);
  EXPECT_DOUBLE_EQ(hall->view()->alpha(), 1);
  // The logged number is the two start flags combined.
  EXPECT_TRUE(app.LogHas("播放动画 : 17"));
}

TEST_F(FrameworkTest, ClosingAChildPanelClosesItsChildAndReenablesThePanelBelow) {
  ASSERT_EQ(Open(), hall);
  app.RunFor(0.6);
  DialogPanel* outer = DialogPanel::Open(hall);
  DialogPanel* inner = DialogPanel::Open(outer);
  EXPECT_FALSE(hall->enabled);
  EXPECT_FALSE(outer->enabled);
  EXPECT_EQ(hall->child.get(), outer);
  EXPECT_EQ(outer->child.get(), inner);
  EXPECT_EQ(inner->upper.get(), outer);
  auto outerView = outer->view();
  auto innerView = inner->view();
  EXPECT_EQ(outerView->parent(), hall->view().get());
  // One entry per open view: the hall, the outer panel and the inner panel.
  EXPECT_EQ(ui::Gfgui::viewDic.size(), 3u);

  outer->Close(true);
  EXPECT_TRUE(innerView->IsDisposed());
  EXPECT_TRUE(outerView->IsDisposed());
  EXPECT_TRUE(hall->enabled);
  // Both plain pointers can still be read here because the panels are freed at the end of the
  // frame. They must not be used after the RunFor below.
  EXPECT_TRUE(inner->isDestroyed());
  EXPECT_TRUE(outer->isDestroyed());
  EXPECT_EQ(ui::Gfgui::viewDic.size(), 1u);
  app.RunFor(0.1);  // the panels are freed at the end of the frame; the hall stays
  EXPECT_EQ(hall->child.get(), nullptr);
  EXPECT_TRUE(ui::CtrlManager::HasPanel("Hall"));
  EXPECT_FALSE(hall->view()->IsDisposed());
}

TEST_F(FrameworkTest, OnlyAClosingWithTrueSwitchesTheOpenerBackOn) {
  ASSERT_EQ(Open(), hall);
  // False comes first, which leaves the hall switched off going into the second pass; the closing
  // with true then has to switch it back on.
  for (bool b : {false, true}) {
    SCOPED_TRACE(b);
    DialogPanel* panel = DialogPanel::Open(hall);
    EXPECT_FALSE(hall->enabled);
    auto view = panel->view();
    panel->Close(b);
    EXPECT_TRUE(view->IsDisposed());
    EXPECT_EQ(hall->enabled, b);
    // Lets the closed panel be freed before the next one is opened on the same hall.
    app.Frame();
  }
}

TEST_F(FrameworkTest, TwoViewsOfOnePanelHaveTheirOwnKeys) {
  ASSERT_EQ(Open(), hall);
  DialogPanel* a = DialogPanel::Open(hall);
  DialogPanel* b = DialogPanel::Open(hall);
  EXPECT_EQ(ui::Gfgui::viewDic.size(), 3u);
  // Takes the view out of the registry and returns the key it had, which sets up the unregistered
  // close further down.
  const std::string keyA = ui::Gfgui::RemoveKey(a->view().get());
  const std::string keyB = ui::Gfgui::RemoveKey(b->view().get());
  EXPECT_NE(keyA, keyB);
  EXPECT_EQ(keyA.substr(0, 10), "BasicsTips");
  // The key is package plus component, \"BasicsTips\" with 10 characters, followed by 32 more that
  // tell two views of the same component apart.
  EXPECT_EQ(keyA.size(), 10u + 32u);
  // A view no longer in the registry is still disposed on close, with an error line.
  ui::Gfgui::ClosePackage(a->view().get(), false);
  EXPECT_TRUE(ui::Gfgui::FisNil(a->view().get()));
  EXPECT_TRUE(app.LogHas("不存在 销毁失败"));
}

TEST_F(FrameworkTest, ViewWithoutSetSizeIsCentredOnTheScreen) {
  ASSERT_EQ(Open(), hall);
  auto small = std::make_shared<gui::GComponent>();
  small->SetSize(200, 100);
  small->SetXY(50, 50);
  hall->view()->AddChild(small);
  // The last argument leaves the size alone. The parent is 200 by 100 at (50, 50), yet the
  // expected position is worked out from the root's size, so the centring ignores the parent.
  auto view = ui::Gfgui::ShowToComponnent("Toast", "Toast", small.get(), "", false);
  ASSERT_NE(view, nullptr);
  EXPECT_DOUBLE_EQ(view->x(), (app.root().width() - view->width()) / 2);
  EXPECT_DOUBLE_EQ(view->y(), (app.root().height() - view->height()) / 2);
}

TEST_F(FrameworkTest, ToastsLastTheirTimeAtTheBottomCentre) {
  ui::ToastCtrl::inst->Instantiate("first", ui::ToastEnum::LENGTH_LONG);
  app.RunFor(1);
  ui::ToastSink::Toast("second", ui::ToastEnum::LENGTH_LONG);
  ui::ToastCtrl::inst->Instantiate("short", ui::ToastEnum::LENGTH_SHORT);
  EXPECT_EQ(app.Toasts(), (std::vector<std::string>{"first", "second", "short"}));
  EXPECT_TRUE(app.LogHas("弹出Toast:\"second\""));
  // All three at one place, the latest on top of everything.
  int toasts = 0;
  // Toasts are direct children of the root, next to the screens, and are recognised by their
  // binding type.
  for (const auto& child : app.root().children()) {
    if (!dynamic_cast<pkg::Toast::UI_Toast*>(child.get())) continue;
    ++toasts;
    EXPECT_DOUBLE_EQ(child->y(), 810);
    EXPECT_DOUBLE_EQ(child->x(), app.root().width() / 2 - child->width() / 2);
  }
  EXPECT_EQ(toasts, 3);
  // Later children are drawn over earlier ones, so the last child must be a toast.
  EXPECT_NE(dynamic_cast<pkg::Toast::UI_Toast*>(app.root().children().back().get()), nullptr);
  struct Step {
    double at;  // seconds since the first toast
    std::vector<std::string> showing;
  };
  double now = 1;
  // The first toast starts at 0 s and a long one lasts 3.5 s, so it goes at 3.5. The other two
  // start at 1 s: the short one lasts 2 s and goes at 3, the second long one goes at 4.5. Every
  // step looks 0.05 s before or after one of these moments.
  for (const Step& s : {Step{2.95, {"first", "second", "short"}}, Step{3.05, {"first", "second"}},
                        Step{3.45, {"first", "second"}}, Step{3.55, {"second"}},
                        Step{4.45, {"second"}}, Step{4.55, {}}}) {
    // The times in the table count from the first toast, so just the difference to the previous
    // step is run.
    app.RunFor(s.at - now);
    now = s.at;
    EXPECT_EQ(app.Toasts(), s.showing) << "at " << s.at;
  }
  // An empty message still shows for its full time.
  ui::ToastCtrl::inst->Instantiate("", 3500);
  app.RunFor(3.4);
  EXPECT_EQ(app.Toasts(), (std::vector<std::string>{""}));
}

TEST_F(FrameworkTest, ToastAfterThePanelEndedIsOnlyLogged) {
  ui::ToastCtrl::inst->Destroy();
  app.Frame();
  EXPECT_EQ(ui::ToastCtrl::inst, nullptr);
  // With inst gone, the sink has no panel to hand the message to; the call must get by with a log
  // line.
  ui::ToastSink::Toast("late");
  EXPECT_TRUE(app.LogHas("toast not shown, the toast panel is gone: \"late\""));
  EXPECT_TRUE(app.Toasts().empty());
}

TEST_F(FrameworkTest, SwipesReachAScreenOnlyWhileItsUpdatesRun) {
  auto* screen = ui::CtrlManager::AddCtrl<SwipeScreen>("Game");
  ASSERT_EQ(ui::CtrlManager::ShowPanel(nullptr, "Game"), screen);
  app.RunFor(0.6);
  // Window y grows downwards: up on the screen is a smaller y.
  app.Swipe(900, 600, 900, 570);
  app.Swipe(900, 600, 960, 600);
  app.Swipe(900, 600, 905, 590);  // too short
  EXPECT_EQ(screen->got, (std::vector<input::GestureState>{input::GestureState::Up,
                                                           input::GestureState::Right}));
  // Switched off (as under a child panel), the screen hears no swipes.
  screen->got.clear();
  // A swipe made while the screen is off is dropped and not kept for later: after switching on
  // again, one more swipe must give exactly one Down.
  screen->SetEnable(false);
  app.Swipe(900, 600, 900, 630);
  EXPECT_TRUE(screen->got.empty());
  screen->SetEnable(true);
  app.Swipe(900, 600, 900, 630);
  EXPECT_EQ(screen->got, (std::vector<input::GestureState>{input::GestureState::Down}));
}

// Does without the fixture, which clears the log after booting and registers its own Hall. This
// test needs the start-up lines and the registry untouched.
TEST(FrameworkStartup, ScreensAreRegisteredInTheScreenTablesOrder) {
  AppHarness app;
  ASSERT_TRUE(app.BootToInitOver());
  const auto entries = ui::ScreenRegistry::Entries();
  ASSERT_GE(entries.size(), 3u);
  std::vector<std::string> expected;
  for (std::string_view name : ui::kScreenTable) {
    // Names in the table without a registered controller are left out, so the comparison is about
    // order and not about completeness.
    if (ui::CtrlManager::ctrlList.contains(std::string(name))) expected.emplace_back(name);
  }
  std::vector<std::string> registered;
  for (const auto& entry : entries) registered.push_back(entry.name);
  // Created in this order at start-up, before the toast panel.
  std::vector<std::string> created;
  const std::string prefix = "Ctrl.New--->>";
  for (const auto& line : app.Logs()) {
    // Matches the prefix at the start of the line only; what follows it is the screen's name.
    if (line.text.rfind(prefix, 0) == 0) created.push_back(line.text.substr(prefix.size()));
  }
  EXPECT_EQ(created, registered);
  EXPECT_LT(app.LogIndex(prefix + "Load"), app.LogIndex("Child.New--->>Toast"));
  EXPECT_EQ(registered, expected);
  EXPECT_EQ(registered.front(), "Auto");
  EXPECT_EQ(registered.back(), "Load");
  EXPECT_EQ(ui::ScreenOrder("Basics"), -1) << "a package, not a screen";
}

TEST_F(FrameworkTest, AMissingScreenIsNeverRecordedAsOpen) {
  // The second pass is the real check: had the first attempt been recorded as open, this one would
  // be refused as a duplicate. Clearing the log keeps the two passes apart.
  for (int tap = 0; tap < 2; ++tap) {
    SCOPED_TRACE(tap);
    engine::Log::ClearCapture();
    EXPECT_EQ(ui::CtrlManager::ShowPanel(nullptr, "NoSuchScreen"), nullptr);
    EXPECT_TRUE(app.LogHas("NoSuchScreen is nil !!!!!!!!!!!!!!!!"));
    EXPECT_FALSE(app.LogHas("已含有panelNoSuchScreen")) << "not refused as a duplicate";
    EXPECT_TRUE(app.Screens().empty());
  }
}

TEST_F(FrameworkTest, PanelsRunTheirStepsInTheirDeclaredOrderWithTheCarriedAnswer) {
  ASSERT_EQ(Open(), hall);
  steps.clear();
  // Two panels on one opener: both keep hall as their upper, while the hall's child points to the
  // latest.
  ButtonsFirst* a = ButtonsFirst::Instantiate(hall, "a");
  FilledFirst* b = FilledFirst::Instantiate(hall, "b");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(steps,
            (std::vector<std::string>{"AddBtn a bound", "Init a", "Init b", "AddBtn b bound"}));
  EXPECT_EQ(ButtonsFirst::inst, a);
  EXPECT_EQ(FilledFirst::inst, b);
  EXPECT_EQ(a->upper.get(), hall);
  EXPECT_EQ(hall->child.get(), b);
  EXPECT_EQ(a->view()->parent(), hall->view().get());
}

TEST_F(FrameworkTest, InstReadsNoneOnceThePanelEndsInAnyWay) {
  struct Case {
    const char* how;
    std::function<void(ButtonsFirst*)> end;
  };
  for (const Case& c :
       {Case{"closed", [](ButtonsFirst* p) { p->Close(true); }},
        Case{"back with its animation",
             [&](ButtonsFirst* p) {
               p->Back();
               // Back ends the panel over the following frames and not within the call, so time
               // has to pass before inst is checked.
               app.RunFor(0.1);
             }},
        Case{"destroyed", [](ButtonsFirst* p) { p->Destroy(); }},
        Case{"with its opener", [&](ButtonsFirst*) { hall->Close(); }},
        Case{"by a runtime reset", [](ButtonsFirst*) { engine::Runtime::Reset(); }}}) {
    SCOPED_TRACE(c.how);
    // The case that closes the hall leaves none for the next pass, so it is opened again when
    // needed.
    if (!ui::CtrlManager::HasPanel("Hall")) {
      ASSERT_EQ(Open(), hall);
    }
    ButtonsFirst* panel = ButtonsFirst::Instantiate(hall, "x");
    ASSERT_EQ(ButtonsFirst::inst, panel);
    // Taken while the panel is alive, since the panel's pointer is no longer usable once its end
    // has run and frames have passed.
    auto view = panel->view();
    c.end(panel);
    EXPECT_EQ(ButtonsFirst::inst, nullptr);
    // The reset has to stay the last case: it ends the whole run, so the frames and the view check
    // below have nothing to work on.
    if (std::string(c.how) == "by a runtime reset") break;  // nothing of the run is left
    app.RunFor(0.5);
    // Destroying the panel directly is exempt: that case promises that inst is cleared, not that
    // the view is disposed.
    EXPECT_TRUE(view->IsDisposed() || std::string(c.how) == "destroyed");
  }
}

TEST_F(FrameworkTest, AScreensCloseClosesThePanelsItOpenedButNotTheOnesOfTheUiRoot) {
  ASSERT_EQ(Open(), hall);
  app.RunFor(0.6);
  ButtonsFirst* first = ButtonsFirst::Instantiate(hall, "1");
  ButtonsFirst* second = ButtonsFirst::Instantiate(hall, "2");
  // Opened from the second panel and not from the hall, so the hall's close has to reach it
  // through its opener.
  ButtonsFirst* inner = ButtonsFirst::Instantiate(second, "3");
  Outliving* result = Outliving::Instantiate(hall, "kept");
  ASSERT_TRUE(first && second && inner && result);
  auto firstView = first->view();
  auto innerView = inner->view();
  auto resultView = result->view();
  first->Close(true);  // closed before: the screen's close finds it gone
  app.Frame();
  hall->Close();
  EXPECT_TRUE(firstView->IsDisposed());
  EXPECT_TRUE(innerView->IsDisposed());
  // Read before another frame runs, while the destroyed panel's memory is still there.
  EXPECT_TRUE(second->isDestroyed());
  EXPECT_EQ(ButtonsFirst::inst, nullptr);
  // The panel of the UI root stays until it closes itself.
  EXPECT_FALSE(result->isDestroyed());
  EXPECT_EQ(Outliving::inst, result);
  result->Close(false);
  EXPECT_TRUE(resultView->IsDisposed());
  EXPECT_EQ(Outliving::inst, nullptr);
}

TEST_F(FrameworkTest, AViewThatIsNotItsBindingIsRefusedLoudly) {
  ASSERT_EQ(Open(), hall);
  // Counted before the refused attempts, so any view they leave behind in the registry would show
  // as a difference.
  const auto views = ui::Gfgui::viewDic.size();
  EXPECT_EQ(MisboundPanel::Instantiate(hall), nullptr);
  EXPECT_EQ(MisboundPanel::inst, nullptr);
  EXPECT_TRUE(
      app.LogHas("MisboundPanel: the view of component Tips of package Basics is not its "
                 "generated binding (ui://ts01c1)"));
  EXPECT_EQ(ui::Gfgui::viewDic.size(), views) << "the view made for it is closed again";
  EXPECT_TRUE(hall->enabled) << "the opener is left as it was";

  ui::CtrlManager::AddCtrl<MisboundScreen>("Setting");
  EXPECT_EQ(ui::CtrlManager::ShowPanel(nullptr, "Setting"), nullptr);
  EXPECT_TRUE(
      app.LogHas("MisboundScreen: the view of component Setting of package Setting is not"));
  EXPECT_FALSE(ui::CtrlManager::HasPanel("Setting"));
  EXPECT_EQ(ui::Gfgui::viewDic.size(), views);
}
