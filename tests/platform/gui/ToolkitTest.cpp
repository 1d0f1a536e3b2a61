/*
 * Exercises the widget toolkit end to end: tests build objects, feed pointer, text and key events
 * or advance a simulated clock, then compare the resulting state with worked-out values. Input
 * enters through the fixture's root, so an object must be under it before a tap or hover can reach
 * it. Time moves just when a test calls Run or the root's Advance, which makes tween and
 * transition results exact. Event handlers mostly count calls in local variables captured by
 * reference, so those locals have to outlive the events a test goes on to send.
 */
#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <vector>

#include "GuiFixture.h"

namespace guitest {
namespace {

using gui::GButton;
using gui::GComponent;
using gui::GObject;

// The tap has one receiver at most: the topmost object that accepts the point, whose click then
// bubbles to its ancestors. Both objects are children of the root, so a click on the overlay never
// passes through the one below it.
TEST_F(GuiTest, ClickOnEmptyAreaOfNonOpaqueComponentReachesWhatIsBeneath) {
  struct Case {
    bool opaque;
    double x, y;
    bool belowClicked, overlayClicked;
  };
  const std::vector<Case> cases = {
      {false, 300, 300, true, false},  // empty area of a non-opaque overlay: falls through
      {false, 25, 25, false, true},    // its child is hit, and the click bubbles to the overlay
      {true, 300, 300, false, true},   // an opaque overlay stops it
  };
  for (const Case& c : cases) {
    // Drops the previous pass's objects. Their handlers refer to flags that ended with that pass,
    // and an old overlay must not take part in this pass's tap.
    root->RemoveChildren();
    auto below = std::make_shared<gui::GGraph>();
    below->DrawRect(1920, 1080, 0, gui::kBlack, gui::kWhite);
    root->AddChild(below);
    auto overlay = Make("Overlay");
    overlay->SetOpaque(c.opaque);
    root->AddChild(overlay);
    bool belowClicked = false, overlayClicked = false;
    below->onClick.Add([&] { belowClicked = true; });
    overlay->onClick.Add([&] { overlayClicked = true; });
    Tap(c.x, c.y);
    EXPECT_EQ(belowClicked, c.belowClicked) << c.x << "," << c.y << " opaque " << c.opaque;
    EXPECT_EQ(overlayClicked, c.overlayClicked) << c.x << "," << c.y << " opaque " << c.opaque;
  }
}

TEST_F(GuiTest, UntouchableAndHiddenObjectsAreNotHit) {
  auto panel = Make("Panel");
  root->AddChild(panel);
  auto* ok = panel->GetChild<GButton>("ok");
  ASSERT_TRUE(ok);
  int clicks = 0;
  ok->onClick.Add([&] { ++clicks; });
  Tap(250, 230);
  EXPECT_EQ(clicks, 1);
  // Each switch is tested alone: touch is turned back on before the button is hidden, so the
  // second ignored tap can be due to visibility only. The count of 1 checked afterwards covers
  // both taps.
  ok->SetTouchable(false);
  Tap(250, 230);
  ok->SetTouchable(true);
  ok->SetVisible(false);
  Tap(250, 230);
  EXPECT_EQ(clicks, 1);
  // A press that leaves the button before the release is no click.
  ok->SetVisible(true);
  // The last argument says whether the button is held: pressed over the button, dragged away still
  // held, then let go outside.
  root->HandlePointer(250, 230, true);
  root->HandlePointer(900, 900, true);
  root->HandlePointer(900, 900, false);
  EXPECT_EQ(clicks, 1);
}

TEST_F(GuiTest, ControllerPageMovesShowsAndHidesChildrenByTheirGears) {
  auto panel = Make("Panel");
  root->AddChild(panel);
  gui::Controller* c1 = panel->GetController("c1");
  ASSERT_TRUE(c1);
  GObject* box = panel->GetChild("box");
  GObject* mover = panel->GetChild("mover");
  int changes = 0, clicks = 0;
  c1->onChanged.Add([&] { ++changes; });
  panel->GetChild("ok")->onClick.Add([&] { ++clicks; });
  struct Step {
    int page;
    bool boxVisible;
    gui::Vec2 moverXY;
    double moverAlpha;
  };
  // Returning to page 0 proves that the gears put the first page's values back, not just that they
  // apply page 1 once.
  const std::vector<Step> steps = {
      {0, false, {0, 0}, 1}, {1, true, {100, 200}, 0.5}, {0, false, {0, 0}, 1}};
  for (const Step& s : steps) {
    c1->SetSelectedIndex(s.page);
    EXPECT_EQ(box->InternalVisible(), s.boxVisible) << "page " << s.page;
    EXPECT_EQ(mover->xy(), s.moverXY) << "page " << s.page;
    EXPECT_DOUBLE_EQ(mover->alpha(), s.moverAlpha) << "page " << s.page;
  }
  // Three selections yield two changes, because the first one picks the page that is already
  // current and so raises no event.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(clicks, 0);  // a page change from code clicks nothing
  // A hidden child is not hit.
  c1->SetSelectedIndex(0);
  // Page 0 is selected again, so the box is hidden. The check leaves open what else may lie at
  // this point and rules out just the box.
  EXPECT_NE(root->HitTestWindow(50, 50), box);
  c1->SetSelectedIndex(1);
  EXPECT_EQ(root->HitTestWindow(50, 50), box);
}

TEST_F(GuiTest, TransitionPlayedThreeTimesAfterDelayCompletesOnceAndPauseShiftsIt) {
  struct Case {
    // A negative pauseAt means the case runs without a pause.
    double pauseAt, pauseFor, expectedEnd;
  };
  // One pass lasts 1 s; played 3 times after 0.5 s it ends at 3.5 s, later by any pause.
  const std::vector<Case> cases = {{-1, 0, 3.5}, {1.0, 0.7, 4.2}, {0.2, 1.0, 4.5}};
  for (const Case& c : cases) {
    // The panel is never added to the root, yet the root's Advance below still plays its
    // transition: playing needs a living panel, not one on show.
    auto panel = Make("Panel");
    gui::Transition* fade = panel->GetTransition("fade");
    ASSERT_TRUE(fade);
    EXPECT_DOUBLE_EQ(fade->totalDuration(), 1.0);
    int completions = 0;
    double endedAt = -1;
    // Declared outside the loop so that the completion callback can read which step is running
    // when it fires.
    int step = 0;
    // Arguments are the number of passes, the delay before the first one, and the callback that
    // runs after the last pass, not after each.
    fade->Play(3, 0.5, [&] {
      ++completions;
      endedAt = step * 0.1;
    });
    // Sixty steps make 6 s, beyond the latest expected end of 4.5 s, which leaves time for a wrong
    // second completion to show up.
    for (step = 1; step <= 60; ++step) {
      double t = step * 0.1;
      // Pause comes before the step's own advance, hence the extra 0.1. With pauseAt 1.0 it fires
      // at step 11, after exactly ten advances. Resume fires at step 18, so steps 11 to 17 are
      // lost, 0.7 s, and the end moves from 3.5 to 4.2. The tolerance is needed because multiples
      // of 0.1 are not exact in binary. In the third case the pause falls inside the start delay,
      // which must stand still too.
      if (c.pauseAt >= 0 && std::fabs(t - c.pauseAt - 0.1) < 1e-9) fade->Pause();
      if (c.pauseAt >= 0 && std::fabs(t - c.pauseAt - c.pauseFor - 0.1) < 1e-9) fade->Resume();
      root->Advance(0.1);
    }
    EXPECT_EQ(completions, 1) << "pause at " << c.pauseAt;
    EXPECT_NEAR(endedAt, c.expectedEnd, 1e-9) << "pause at " << c.pauseAt;
    EXPECT_FALSE(fade->playing());
    EXPECT_DOUBLE_EQ(panel->GetChild("box")->alpha(), 1.0);
  }
}

TEST_F(GuiTest, TransitionTweensItsTargetAndStopCanSkipTheCallback) {
  auto panel = Make("Panel");
  gui::Transition* fade = panel->GetTransition("fade");
  GObject* box = panel->GetChild("box");
  bool done = false;
  fade->Play([&] { done = true; });
  // The start value is in place as soon as Play returns, before any time has passed, so the box
  // cannot show one frame at its old alpha.
  EXPECT_DOUBLE_EQ(box->alpha(), 0.0);
  Run(0.3);
  EXPECT_NEAR(box->alpha(), 0.3, 1e-9);
  // The first argument jumps the target to its end value, so alpha goes from 0.3 to 1; the second,
  // false, leaves the completion callback uncalled.
  fade->Stop(true, false);
  EXPECT_DOUBLE_EQ(box->alpha(), 1.0);
  EXPECT_FALSE(done);
  EXPECT_FALSE(fade->playing());
}

TEST_F(GuiTest, QuadOutTweenValueAndKillByTargetWithoutCompletion) {
  // Only the address is used, as the key by which the tween is found and killed; the tween never
  // writes to the number.
  int target = 0;
  double seen = -1;
  bool completed = false;
  gui::GTween::To(0.7, 1.0, 0.5)
      ->SetEase(gui::EaseType::QuadOut)
      ->SetTarget(&target)
      ->OnUpdate([&](gui::GTweener& t) { seen = t.value(); })
      ->OnComplete([&] { completed = true; });
  Run(0.25, 0.05);
  EXPECT_NEAR(seen, 0.7 + 0.3 * 0.75, 1e-9);  // quad out at half time: 1 - (1 - 0.5)^2
  EXPECT_TRUE(gui::GTween::IsTweening(&target));
  gui::GTween::Kill(&target);
  Run(1.0);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(gui::GTween::IsTweening(&target));
  // The value is still the one from half time, 0.7 + 0.225, so killing neither moved the tween to
  // its end nor let a later update through.
  EXPECT_NEAR(seen, 0.925, 1e-9);
}

TEST_F(GuiTest, TweenEasesRepeatAndYoyo) {
  // The repeat count is of extra passes: 1 means two passes, 2 s in all. The sample time runs from
  // the start of the first pass.
  struct Case {
    gui::EaseType ease;
    int repeat;
    bool yoyo;
    double at;
    double expected;
  };
  // Expected values follow the usual curves: quad in at 0.5 is 0.5 squared, 0.25; quad in-out at
  // 0.25 is 2 * 0.25 squared, 0.125; sine in-out crosses 0.5 at half time.
  const std::vector<Case> cases = {
      {gui::EaseType::Linear, 0, false, 0.5, 0.5},
      {gui::EaseType::QuadIn, 0, false, 0.5, 0.25},
      {gui::EaseType::QuadInOut, 0, false, 0.25, 0.125},
      {gui::EaseType::SineInOut, 0, false, 0.5, 0.5},
      {gui::EaseType::Linear, 1, true, 1.25, 0.75},   // second pass runs back
      {gui::EaseType::Linear, 1, false, 1.25, 0.25},  // second pass starts again
      {gui::EaseType::Linear, 1, true, 3.0, 0.0},     // yoyo ends where it began
  };
  for (const Case& c : cases) {
    double seen = -1;
    int completions = 0;
    gui::GTween::To(0, 1, 1)
        ->SetEase(c.ease)
        ->SetRepeat(c.repeat, c.yoyo)
        ->OnUpdate([&](gui::GTweener& t) { seen = t.value(); })
        ->OnComplete([&] { ++completions; });
    Run(c.at, 0.05);
    EXPECT_NEAR(seen, c.expected, 1e-9) << static_cast<int>(c.ease) << " at " << c.at;
    // Runs the tween past its end, at most 2 s, while this pass's locals still exist for its
    // callbacks. In the case sampled at 3.0 it is already over and must not complete again.
    Run(3);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(GuiTest, TemplateLabelShowsDefaultThenTheFlushedVariable) {
  auto panel = Make("Panel");
  auto* level = panel->GetChild<gui::GTextField>("Text_Level");
  ASSERT_TRUE(level);
  // The 0 comes from the template itself, which reads "第{level=0}关": the part after the equals
  // sign stands in until the variable is set.
  EXPECT_EQ(level->displayText(), "第0关");
  auto version = level->version();
  level->SetVar("level", "12");
  EXPECT_EQ(level->displayText(), "第0关");  // not until refreshed
  level->FlushVars();
  EXPECT_EQ(level->displayText(), "第12关");
  // A flush that changes the shown text must raise the version, so a holder of the old number can
  // tell that the text differs.
  EXPECT_GT(level->version(), version);
  // The template survives the flush; if it were overwritten by the result, the variable could not
  // be filled in a second time.
  EXPECT_EQ(level->text(), "第{level=0}关");
}

TEST_F(GuiTest, RotatedLoaderGlobalRectIsTheRotatedBox) {
  struct Case {
    double rotation;
    gui::Rect expected;
  };
  const double s = std::sqrt(0.5);
  // The loader turns about its centre, (250, 125), with no pivot set. At 90 degrees width and
  // height swap around that point. At 45 degrees each side of the enclosing box is (100 + 50) * s,
  // about 106.07, so it starts half of that, 75 * s, before the centre.
  const std::vector<Case> cases = {
      {0, {200, 100, 100, 50}},
      {90, {225, 75, 50, 100}},
      {45, {250 - 75 * s, 125 - 75 * s, 150 * s, 150 * s}},
  };
  for (const Case& c : cases) {
    auto host = std::make_shared<GComponent>();
    host->SetXY(1000, 500);
    auto loader = std::make_shared<gui::GLoader>();
    loader->SetSize(100, 50);
    loader->SetXY(200, 100);
    loader->SetRotation(c.rotation);
    host->AddChild(loader);
    root->AddChild(host);
    gui::Rect r = loader->GetGlobalRect();
    // The host's offset of (1000, 500) is added here, which shows that the rectangle is in root
    // coordinates rather than the parent's.
    EXPECT_NEAR(r.x, c.expected.x + 1000, 1e-6) << c.rotation;
    EXPECT_NEAR(r.y, c.expected.y + 500, 1e-6) << c.rotation;
    EXPECT_NEAR(r.width, c.expected.width, 1e-6) << c.rotation;
    EXPECT_NEAR(r.height, c.expected.height, 1e-6) << c.rotation;
  }
}

TEST_F(GuiTest, RootMapsWindowPixelsToUnits) {
  // The root keeps a height of 1080 units and derives its width from the window's shape: 1280 *
  // 1080 / 720 = 1920. A square window gives 1080 by the same rule.
  root->FitWindow(1280, 720);
  EXPECT_DOUBLE_EQ(root->height(), 1080);
  EXPECT_DOUBLE_EQ(root->width(), 1920);
  auto panel = Make("Panel");
  root->AddChild(panel);
  auto* ok = panel->GetChild<GButton>("ok");
  int clicks = 0;
  ok->onClick.Add([&] { ++clicks; });
  // Pointer positions are window pixels, so the button's point (250, 230) in units is scaled by
  // 2/3 to about (166.7, 153.3) before the tap.
  Tap(250 * 720 / 1080.0, 230 * 720 / 1080.0);
  EXPECT_EQ(clicks, 1);
  root->FitWindow(1000, 1000);
  EXPECT_DOUBLE_EQ(root->width(), 1080);
  // Re-adding raises to the top.
  auto a = std::make_shared<GComponent>(), b = std::make_shared<GComponent>();
  root->AddChild(a);
  root->AddChild(b);
  root->AddChild(a);
  // The last child is drawn on top. Adding an existing child again moves it to the end of the
  // list.
  EXPECT_EQ(root->GetChildAt(root->numChildren() - 1), a.get());
}

TEST_F(GuiTest, CheckButtonTogglesOnTapButNotFromCode) {
  auto btn = Make<GButton>("Btn");
  ASSERT_TRUE(btn);
  root->AddChild(btn);
  gui::Controller* state = btn->GetController("button");
  EXPECT_EQ(btn->title(), "OK");
  int clicks = 0, changes = 0;
  btn->onClick.Add([&] { ++clicks; });
  btn->onChanged.Add([&] { ++changes; });
  // The press only shows the "down" page; the selection flips on the release, and the page then
  // depends on both selection and hover.
  root->HandlePointer(50, 30, true);
  EXPECT_EQ(state->selectedPage(), "down");
  root->HandlePointer(50, 30, false);
  EXPECT_TRUE(btn->selected());
  EXPECT_EQ(state->selectedPage(), "selectedOver");
  root->HandlePointer(900, 900, false);
  EXPECT_EQ(state->selectedPage(), "down");  // selected, at rest
  btn->SetSelected(false);
  EXPECT_EQ(state->selectedPage(), "up");
  EXPECT_EQ(clicks, 1);
  // Still 1 after SetSelected(false): a selection made from code updates the page but raises no
  // event.
  EXPECT_EQ(changes, 1);
  // Adds 100 so that a failed removal is plain to see: the tap below would give 102 instead of 2.
  int handle = btn->onClick.Add([&] { clicks += 100; });
  EXPECT_TRUE(btn->onClick.Remove(handle));
  Tap(50, 30);
  EXPECT_EQ(clicks, 2);
}

TEST_F(GuiTest, TextInputFocusTypingLimitsAndPassword) {
  auto input = std::make_shared<gui::GTextInput>();
  input->SetSize(400, 60);
  input->SetMaxLength(4);
  root->AddChild(input);
  std::vector<bool> hook;
  root->textInputHook = [&](bool start) { hook.push_back(start); };
  int changed = 0, focusIn = 0, focusOut = 0;
  input->onChanged.Add([&] { ++changed; });
  input->onFocusIn.Add([&] { ++focusIn; });
  input->onFocusOut.Add([&] { ++focusOut; });
  Tap(100, 30);
  EXPECT_TRUE(input->focused());
  root->HandleTextInput("12");
  // Two of the four places are left, so the text is cut to "34" instead of being refused as a
  // whole.
  root->HandleTextInput("345");
  EXPECT_EQ(input->text(), "1234");
  root->HandleTextInput("6");  // full: no change, no event
  root->HandleBackspace();
  // One character, though three bytes in UTF-8: it fits the single free place because the limit
  // counts characters.
  root->HandleTextInput("手");
  EXPECT_EQ(input->text(), "123手");
  input->SetPassword(true);
  EXPECT_EQ(input->displayText(), "****");
  Tap(1000, 800);
  EXPECT_FALSE(input->focused());
  root->HandleTextInput("x");
  EXPECT_EQ(input->text(), "123手");
  // The four changes are "12", the cut "345", the backspace and "手". The refused "6", the switch
  // to password and the "x" typed without focus add none.
  EXPECT_EQ(changed, 4);
  EXPECT_EQ(focusIn, 1);
  EXPECT_EQ(focusOut, 1);
  EXPECT_EQ(hook, (std::vector<bool>{true, false}));
}

TEST_F(GuiTest, TextInputEditsAtTheCaretAndKeepsDigitsOnlyWhenAsked) {
  auto input = std::make_shared<gui::GTextInput>();
  input->SetSize(400, 60);
  input->SetSingleLine(true);
  root->AddChild(input);
  // Text and keys go to the focused input, and no tap is made here to give it focus.
  input->RequestFocus();
  using Key = gui::GRoot::EditKey;
  // Steps build on one another: each starts from the text and caret the one before it left, so
  // their order matters. The caret is the number of characters before it, not bytes, so after
  // "138号" it is 4.
  struct Step {
    std::function<void()> act;
    const char* text;
    int caret;
  };
  const Step steps[] = {
      {[&] { root->HandleTextInput("13800"); }, "13800", 5},
      {[&] { root->HandleEditKey(Key::Left); }, "13800", 4},
      {[&] { root->HandleEditKey(Key::Left); }, "13800", 3},
      {[&] { root->HandleTextInput("号"); }, "138号00", 4},
      {[&] { root->HandleBackspace(); }, "13800", 3},
      {[&] { root->HandleEditKey(Key::Delete); }, "1380", 3},
      {[&] { root->HandleEditKey(Key::Home); }, "1380", 0},
      {[&] { root->HandleBackspace(); }, "1380", 0},  // nothing before the caret
      {[&] { root->HandleEditKey(Key::Left); }, "1380", 0},
      {[&] { root->HandleEditKey(Key::End); }, "1380", 4},
      {[&] { root->HandleEditKey(Key::Delete); }, "1380", 4},  // nothing after it
      {[&] { root->HandleEditKey(Key::Right); }, "1380", 4},
      {[&] { input->SetText("密码"); }, "密码", 2},  // set from code: the caret goes to the end
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].act();
    EXPECT_EQ(input->text(), steps[i].text) << "step " << i;
    EXPECT_EQ(input->caret(), steps[i].caret) << "step " << i;
  }

  // A phone field: digits only, at most 11, whatever is typed or pasted.
  input->SetText("");
  input->SetDigitsOnly(true);
  input->SetMaxLength(11);
  // Counting starts after the field is cleared and configured, so just the typing below is
  // measured.
  int changed = 0;
  input->onChanged.Add([&] { ++changed; });
  root->HandleTextInput("abc");  // nothing kept: no change, no event
  EXPECT_EQ(changed, 0);
  // Filtering has to come before the length limit. This text has 13 characters and 11 digits; cut
  // to 11 characters first, it would lose two digits and end as "138001380".
  root->HandleTextInput("138-0013 8000");
  EXPECT_EQ(input->text(), "13800138000");
  root->HandleTextInput("9");
  EXPECT_EQ(input->text(), "13800138000");
  root->HandleEditKey(Key::Home);
  root->HandleTextInput("7");  // full: nothing goes in at the caret either
  EXPECT_EQ(input->text(), "13800138000");
  EXPECT_EQ(changed, 1);
}

TEST_F(GuiTest, ALongSingleLineInputScrollsToKeepTheCaretInTheField) {
  auto input = std::make_shared<gui::GTextInput>();
  input->SetSize(300, 60);
  input->SetSingleLine(true);
  input->SetFontSize(40);
  root->AddChild(input);
  input->RequestFocus();
  root->HandleTextInput("abc");
  EXPECT_EQ(input->ScrollX(), 0) << "a text that fits does not move";
  root->HandleTextInput(std::string(40, 'w'));
  double total = input->textSize().x;
  // Makes sure the text is over twice the field's width of 300, or the scrolling checks below
  // would prove little.
  ASSERT_GT(total, 600);
  // The caret at the end sits inside the field's right edge.
  double atEnd = input->ScrollX();
  // To show the end of the text, the offset must be at least the text width less the field width;
  // the 1 allows for rounding.
  EXPECT_GT(atEnd, total - 300 - 1);
  // Caret position less scroll offset is the caret's place within the view. It must lie in the
  // last 10 units, neither cut off nor scrolled further than needed.
  EXPECT_LE(input->CaretX() - atEnd, 300);
  EXPECT_GE(input->CaretX() - atEnd, 290);
  // Moving left inside the view keeps the text still; going past the left edge follows the caret.
  root->HandleEditKey(gui::GRoot::EditKey::Left);
  EXPECT_EQ(input->ScrollX(), atEnd);
  root->HandleEditKey(gui::GRoot::EditKey::Home);
  EXPECT_EQ(input->ScrollX(), 0);
  root->HandleEditKey(gui::GRoot::EditKey::End);
  EXPECT_DOUBLE_EQ(input->ScrollX(), atEnd);
  // A password scrolls by its dots.
  input->SetPassword(true);
  // The masking characters are narrower than the letters "w", so the line gets shorter and the
  // caret at its end needs less scrolling. An offset kept from the plain text would leave the view
  // beyond the text.
  EXPECT_LT(input->ScrollX(), atEnd);
}

TEST_F(GuiTest, DisposeRemovesAndDisposesChildren) {
  auto panel = Make("Panel");
  root->AddChild(panel);
  GObject* ok = panel->GetChild("ok");
  // Shares ownership of the button, so it can still be asked about its state after the panel has
  // let go of it.
  auto keep = panel->ChildPtr(ok);
  panel->Dispose();
  EXPECT_TRUE(panel->IsDisposed());
  EXPECT_TRUE(keep->IsDisposed());
  EXPECT_EQ(panel->parent(), nullptr);
  EXPECT_EQ(root->numChildren(), 0);
}

TEST_F(GuiTest, MovieClipPlaysOnceFromAFrameAndRestsOnAnother) {
  // Frames need no pixels to count; a package with three frame names and no resource file.
  ASSERT_TRUE(gui::UIPackage::AddPackage(R"({"name": "M", "id": "m001", "items": [
      {"id": "a", "name": "anim", "type": "movieclip", "frames": ["f0.png", "f1.png", "f2.png", "f3.png"],
       "interval": 0.1}]})",
                                         std::nullopt, "test/m"));
  auto mc = std::dynamic_pointer_cast<gui::GMovieClip>(gui::UIPackage::CreateObject("M", "anim"));
  ASSERT_TRUE(mc);
  EXPECT_EQ(mc->frameCount(), 4);
  int ended = 0;
  // Starts at frame 1, plays to the last frame (-1), makes one pass, then rests on frame 0 and
  // calls back.
  mc->SetPlaySettings(1, -1, 1, 0, [&] { ++ended; });
  EXPECT_EQ(mc->frame(), 1);
  std::vector<int> frames;
  // Each advance equals one frame interval. From frame 1 the clip shows 2 and 3, the third advance
  // ends the pass and shows 0, and the last two prove that it stays there.
  for (int i = 0; i < 5; ++i) {
    root->Advance(0.1);
    frames.push_back(mc->frame());
  }
  EXPECT_EQ(frames, (std::vector<int>{2, 3, 0, 0, 0}));
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace guitest

namespace guitest {
namespace {

TEST_F(GuiTest, LoaderFillModesPlaceThePicture) {
  // A 200x100 picture in a 400x400 loader.
  const std::string file = ::testing::TempDir() + "/loader_fill.png";
  {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0,
                                      0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 200,
                                      0,    0,   0,   100, 8,    6,    0,    0,    0};
    // Binary mode keeps the bytes as they are on platforms that translate line ends, and the file
    // is closed before a loader reads it.
    FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
  }
  struct Case {
    gui::FillType fill;
    gui::AlignType align;
    gui::VertAlignType vAlign;
    gui::Rect expected;
  };
  using A = gui::AlignType;
  using V = gui::VertAlignType;
  // The ratios are 400 / 200 = 2 across and 400 / 100 = 4 down. Scale takes the smaller, giving
  // 400x200 centred at y = (400 - 200) / 2 = 100. ScaleNoBorder takes the larger, giving 800x400
  // at x = (400 - 800) / 2 = -200, so the picture overhangs both sides. ScaleFree uses each ratio
  // on its own axis and loses the proportions.
  const std::vector<Case> cases = {
      {gui::FillType::None, A::Left, V::Top, {0, 0, 200, 100}},
      {gui::FillType::None, A::Center, V::Middle, {100, 150, 200, 100}},
      {gui::FillType::Scale, A::Center, V::Middle, {0, 100, 400, 200}},
      {gui::FillType::ScaleMatchHeight, A::Left, V::Top, {0, 0, 800, 400}},
      {gui::FillType::ScaleMatchWidth, A::Left, V::Bottom, {0, 200, 400, 200}},
      {gui::FillType::ScaleFree, A::Left, V::Top, {0, 0, 400, 400}},
      {gui::FillType::ScaleNoBorder, A::Center, V::Middle, {-200, 0, 800, 400}},
  };
  for (const Case& c : cases) {
    gui::GLoader loader;
    loader.SetSize(400, 400);
    loader.SetFill(c.fill);
    loader.SetAlign(c.align);
    loader.SetVerticalAlign(c.vAlign);
    loader.SetURL(file);
    // Remains the picture's own size whatever the fill mode; only the content rectangle is scaled.
    EXPECT_EQ(loader.contentSourceSize(), (gui::Vec2{200, 100}));
    EXPECT_EQ(loader.ContentRect(), c.expected) << static_cast<int>(c.fill);
  }
  gui::GLoader missing;
  // Set before the URL, because the message logged for an unknown item includes the loader's name.
  missing.name = "Ld_Img";
  missing.SetURL("ui://T/NoSuchPicture");
  EXPECT_TRUE(engine::Log::Contains("loader \"Ld_Img\": \"ui://T/NoSuchPicture\" names no item"));
}

TEST_F(GuiTest, RollOverAndOutFollowThePointer) {
  auto btn = Make<GButton>("Btn");
  btn->SetXY(100, 100);
  root->AddChild(btn);
  std::vector<std::string> events;
  btn->onRollOver.Add([&] { events.push_back("over"); });
  btn->onRollOut.Add([&] { events.push_back("out"); });
  // Starts outside the button, so the next move is a real entry.
  root->HandlePointer(10, 10, false);
  root->HandlePointer(150, 130, false);
  EXPECT_EQ(btn->GetController("button")->selectedPage(), "over");
  root->HandlePointer(160, 140, false);  // moving inside: no new event
  root->HandlePointer(500, 500, false);
  EXPECT_EQ(btn->GetController("button")->selectedPage(), "up");
  EXPECT_EQ(events, (std::vector<std::string>{"over", "out"}));
}

}  // namespace
}  // namespace guitest

namespace guitest {
namespace {

TEST_F(GuiTest, PerspectiveTurnedObjectIsHitWhereItIsDrawn) {
  auto card = std::make_shared<gui::GGraph>();
  card->DrawRect(400, 400, 0, gui::kBlack, gui::kWhite);
  card->SetXY(600, 300);
  // Turns the card about its vertical middle line, x = 600 + 200 = 800. The default pivot would
  // put the narrowed card elsewhere and the points below would not fit.
  card->SetPivot(0.5, 0.5);
  card->SetRotationY(60);
  root->AddChild(card);
  struct Case {
    double x, y;
    bool hit;
  };
  // Turned by 60 degrees the card is drawn about half as wide: 400 units -> about 700..900.
  const std::vector<Case> cases = {
      {800, 500, true}, {720, 500, true}, {650, 500, false}, {950, 500, false}};
  // The points 650 and 950 lie inside the unturned box, 600 to 1000, so a hit test that ignored
  // the turn would fail on them.
  for (const Case& c : cases) EXPECT_EQ(root->HitTestWindow(c.x, c.y) == card.get(), c.hit) << c.x;
  EXPECT_STREQ(gui::ObjectTypeName(card->Type()), "GGraph");
}

}  // namespace
}  // namespace guitest

namespace guitest {
namespace {

TEST_F(GuiTest, ClickHandlerMayDisposeItsOwnPanel) {
  auto panel = Make("Panel");
  root->AddChild(panel);
  // A weak pointer, since a handler that held the panel strongly would keep it alive through its
  // own child and it could never expire.
  std::weak_ptr<GComponent> weak = panel;
  auto* ok = panel->GetChild<GButton>("ok");
  int panelClicks = 0, rootSideClicks = 0;
  // The temporary from lock keeps the panel alive until Dispose returns. This handler runs first,
  // as the click starts at the button and bubbles outwards.
  ok->onClick.Add([&] { weak.lock()->Dispose(); });
  panel->onClick.Add([&] { ++panelClicks; });
  root->onClick.Add([&] { ++rootSideClicks; });
  panel.reset();  // the root owns it now
  Tap(250, 230);
  EXPECT_TRUE(weak.expired());
  // The click stops bubbling once the panel is disposed, so its own handler does not run even
  // though it was next in line.
  EXPECT_EQ(panelClicks, 0);
  EXPECT_EQ(root->numChildren(), 0);
  Tap(250, 230);  // nothing there any more
  EXPECT_EQ(rootSideClicks, 0);
}

}  // namespace
}  // namespace guitest

namespace guitest {
namespace {

TEST_F(GuiTest, ObjectTweensEndWithTheObject) {
  auto box = std::make_shared<gui::GGraph>();
  root->AddChild(box);
  bool moved = false;
  // Linear easing keeps the midpoint simple: after 0.25 of 0.5 s the box is halfway to (100, 50).
  box->TweenMove({100, 50}, 0.5)->SetEase(gui::EaseType::Linear)->OnComplete([&] { moved = true; });
  box->TweenFade(0, 1)->SetEase(gui::EaseType::Linear);
  Run(0.25, 0.05);
  EXPECT_NEAR(box->x(), 50, 1e-9);
  EXPECT_NEAR(box->y(), 25, 1e-9);
  Run(0.25, 0.05);
  EXPECT_TRUE(moved);
  EXPECT_NEAR(box->alpha(), 0.5, 1e-9);
  // The move has finished by now, so this is the fade, with half of its second left. Without a
  // running tween the disposal below would test nothing.
  EXPECT_TRUE(gui::GTween::IsTweening(box.get()));
  box->Dispose();
  box.reset();  // the fade's callback would touch a freed object if it outlived it
  Run(1);
  EXPECT_EQ(gui::GTween::Count(), 0);
}

}  // namespace
}  // namespace guitest
