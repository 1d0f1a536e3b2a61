// The acuity test as a family takes it, through the real screens: optotypes at true physical
// size, the procedure answered by swipes, the result panel and the record it stores, the entry
// screen's buttons and where leaving goes, and the input that must never end a test early.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AcuityApp.h"
#include "acuity/E.h"
#include "acuity/OtherSettingCtrl.h"
#include "acuity/SelectTypeCtrl.h"
#include "acuity/TestOverCtrl.h"
#include "desktop/GuiScene.h"
#include "desktop/SceneQuery.h"
#include "gui/GLoader.h"
#include "gui/Renderer.h"
#include "ui/ChildCtrl.h"
#include "ui/Gfgui.h"

namespace acuity::testing {
namespace {

// The two spaces between the halves are part of the expected text. Both the tips shown during a
// test and the result panel are compared with this string in full, so any change in spacing or
// wording fails them.
std::string Counts(int success, int error) {
  return "答对 " + std::to_string(success) + " 次  答错 " + std::to_string(error) + " 次";
}

// The optotype's bounding box on the window as the scenario driver reports it.
desktop::WindowRect OptotypeOnWindow(AppHarness& app) {
  // The scene takes shared ownership of the root, so the harness's reference is turned back into a
  // shared pointer first.
  auto root = std::static_pointer_cast<gui::GRoot>(app.root().shared_from_this());
  desktop::GuiScene scene(root);
  desktop::SceneNode snapshot = scene.Snapshot();
  auto found = desktop::Resolve(snapshot, {"**", "Ld_Test"});
  // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. A missing loader
  // is recorded as a failure and the empty rectangle below goes to the caller, so the empty result
  // is not dereferenced.
  EXPECT_TRUE(found.has_value());
  return found ? found->node->global : desktop::WindowRect{};
}

// The expected size depends on the line, the distance and the dpi, not on the window. A height in
// millimetres becomes pixels as mm * dpi / 25.4, so 10 mm at 96 dpi must cover about 37.8 pixels
// on each of the four windows, whatever scale the root takes.
TEST(AcuityScreens, OptotypeHeightOnTheWindowIsItsPhysicalSize) {
  struct Window {
    int width, height;
  };
  const Window windows[] = {{1920, 1080}, {2400, 1080}, {1280, 720}, {2560, 1440}};
  const double dpis[] = {96, 160, 326, 480};
  // Must stay in ascending order: a test only moves on to later lines, and the loop below answers
  // its way from one entry to the next. 13 is the last line; a correct answer there would end the
  // eye.
  const int lines[] = {0, 7, 13};
  // Indices into the magnification table below and also the distance choice given to StartTest: 0
  // is 50cm with 0.1, 3 is 3m with 0.6.
  const int distances[] = {0, 3};
  const float magnification[] = {0.1f, 0.2f, 0.4f, 0.6f};
  for (const Window& w : windows) {
    for (double dpi : dpis) {
      SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height) + " at " +
                   std::to_string(dpi) + " dpi");
      AcuityApp a(WindowOptions(w.width, w.height, dpi));
      a.Boot();
      a.SeedUsers(OneUser());
      a.OpenVisionTest();
      for (int d : distances) {
        ASSERT_NE(a.StartTest(0, 0, d), nullptr);
        a.TapIn(a.Testing(), "panel/Btn_Ok");
        a.app.RunFor(0.6);  // the opening animation is over
        int shown = 0;
        for (int line : lines) {
          while (shown < line) {
            a.Answer(true);
            ++shown;
          }
          // Checked before the size, so that a procedure on another line stops here rather than
          // showing up as a wrong size.
          ASSERT_EQ(TestingCtrl::inst->procedure().TestVision(), line);
          const double mm = magnification[d] * E::ESize[line];
          const double expected = mm * dpi / 25.4;
          const desktop::WindowRect r = OptotypeOnWindow(a.app);
          EXPECT_NEAR(r.height, expected, 0.5) << "line " << line << " at D" << d;
          EXPECT_NEAR(r.width, expected, 0.5) << "line " << line << " at D" << d;
        }
        // Left for the next distance; nothing is stored.
        a.Abandon();
        // The next distance has to start from a closed testing panel; otherwise its checks could
        // read the panel of the test just left.
        ASSERT_EQ(TestingCtrl::inst, nullptr);
      }
      EXPECT_TRUE(data::UserInfoMod::userInfoList().users[0].list.empty());
    }
  }
}

// The optotype is drawn at its size and turn and reaches the window unchanged: every pixel of
// the picture the loader holds lands on the window, composed over the panel's white, at the
// loader's place, whatever the root's scale; the loader stays upright and reports the turn.
TEST(AcuityScreens, TheOptotypeReachesTheWindowPixelForPixel) {
  struct Window {
    int width, height;
  };
  for (const Window& w : {Window{1280, 720}, Window{2400, 1080}}) {
    for (double dpi : {96.0, 326.0}) {
      SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height) + " at " +
                   std::to_string(dpi) + " dpi");
      AcuityApp a(WindowOptions(w.width, w.height, dpi));
      a.Boot();
      a.SeedUsers(OneUser());
      a.OpenVisionTest();
      ASSERT_NE(a.StartTest(1, 0, 3), nullptr);  // the C chart at 3 m
      a.TapIn(a.Testing(), "panel/Btn_Ok");
      a.app.RunFor(0.6);
      // One 32-bit word per pixel, as large as the window, so window coordinates index it
      // directly. The software renderer draws straight into this memory, which lets the loop below
      // read the result without copying it back.
      SDL_Surface* surface =
          SDL_CreateRGBSurfaceWithFormat(0, w.width, w.height, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
      ASSERT_TRUE(sdl);
      gui::Renderer renderer;
      for (int shown = 0; shown < 10; ++shown) {
        const auto& procedure = TestingCtrl::inst->procedure();
        SCOPED_TRACE("line " + std::to_string(procedure.TestVision()));
        gui::GLoader* loader = a.Optotype();
        ASSERT_NE(loader->picture(), nullptr);
        // Fetched anew on each pass, because the answer at the end of the loop changes the picture
        // the loader holds.
        const gui::Picture& picture = *loader->picture();
        EXPECT_EQ(loader->rotation(), 0);
        EXPECT_EQ(loader->pictureRotation(),
                  E::angle[static_cast<std::size_t>(procedure.TestAngle())]);
        const double side =
            procedure.Info().magnification * E::ESize[procedure.TestVision()] * dpi / 25.4;
        // The picture is the side rounded up to whole pixels: 40.2 needs 41. The small subtraction
        // keeps a whole size that floating point left a hair too large, such as 40.0000000001, at
        // 40 instead of 41.
        EXPECT_EQ(picture.width, static_cast<int>(std::ceil(side - 1e-6)));
        // Cleared to black so that the white expected around the strokes can come only from the
        // panel. If the panel were not drawn, the transparent parts of the picture would read 0
        // instead of 255.
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        renderer.Draw(sdl, a.app.root());
        SDL_RenderPresent(sdl);
        const desktop::WindowRect r = OptotypeOnWindow(a.app);
        // The rounded-up picture is centred on the loader's exact box. With r.x 100, r.width 40.2
        // and a picture 41 wide, the centre is 120.1 and the left edge 120.1 - 20.5 = 99.6, which
        // rounds to 100.
        const int left = static_cast<int>(std::lround(r.x + r.width / 2 - picture.width / 2.0));
        const int top = static_cast<int>(std::lround(r.y + r.height / 2 - picture.height / 2.0));
        // Centred on the loader to the nearest pixel (a centre half-way between two pixels may
        // round either way).
        int fewest = picture.width * picture.height;
        // Compares the whole picture at nine offsets and keeps the lowest mismatch count. One
        // offset must match completely, so a resampled or blurred picture fails at all of them.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int wrong = 0;
            for (int y = 0; y < picture.height; ++y)
              for (int x = 0; x < picture.width; ++x) {
                // The pitch is in bytes, so dividing by 4 gives pixels per row: 5120 / 4 = 1280 on
                // the smaller window. The picture and a one-pixel margin around it must lie inside
                // the window.
                const Uint32 got = static_cast<const Uint32*>(
                    surface->pixels)[(top + dy + y) * surface->pitch / 4 + (left + dx + x)];
                // Black ink with this alpha over white leaves 255 - alpha in each colour channel:
                // alpha 255 gives 0, alpha 64 gives 191, alpha 0 stays white.
                const int expected =
                    255 - static_cast<int>(picture.argb[y * picture.width + x] >> 24);
                // Shifts 0, 8 and 16 pick blue, green and red; the window's own alpha is not
                // compared. A difference of 1 is allowed for rounding in the blend.
                for (int shift : {0, 8, 16})
                  if (std::abs(static_cast<int>((got >> shift) & 0xFF) - expected) > 1) ++wrong;
              }
            fewest = std::min(fewest, wrong);
          }
        EXPECT_EQ(fewest, 0);
        a.Answer(true);
      }
      // The order matters: the cache is cleared while the SDL renderer it was used with still
      // exists, and the surface goes last because the software renderer draws into it and does not
      // free it.
      renderer.ClearCache();
      SDL_DestroyRenderer(sdl);
      SDL_FreeSurface(surface);
    }
  }
}

// One answer of a scripted eye: a swipe the right way, the wrong way, or the can't-see button.
enum class A { Right, Wrong, CantSee };

// A correct answer moves on one line, a single miss repeats the line, and a second miss on the
// same line ends the eye. The result is the last line read, or 0 when none was. The can't-see
// button counts as a miss.
TEST(AcuityScreens, ProcedureAnsweredBySwipes) {
  struct Case {
    const char* name;
    std::vector<A> answers;  // the right eye's
    int result, correct, wrong;
  };
  std::vector<A> allRight(14, A::Right);
  std::vector<A> fiveThenMissCorrect(5, A::Right);
  for (A x : {A::Wrong, A::Right, A::Wrong, A::Wrong}) fiveThenMissCorrect.push_back(x);
  const Case cases[] = {
      {"every line read", allRight, 13, 14, 0},
      {"miss, correct, miss, miss on lines 0, 0, 1, 1",
       {A::Wrong, A::Right, A::Wrong, A::Wrong},
       0,
       1,
       3},
      {"miss-correct on 5, two misses on 6", fiveThenMissCorrect, 5, 6, 3},
      {"can't see twice on line 0", {A::CantSee, A::CantSee}, 0, 0, 2},
      {"can't see forgiven by a correct answer",
       {A::CantSee, A::Right, A::Wrong, A::CantSee},
       0,
       1,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcuityApp a;
    a.Boot();
    a.SeedUsers(OneUser());
    a.OpenVisionTest();
    ASSERT_NE(a.StartTest(0, 0, 0), nullptr);
    a.TapIn(a.Testing(), "panel/Btn_Ok");
    for (A x : c.answers) {
      if (x == A::CantSee) {
        ASSERT_TRUE(a.TapIn(a.Testing(), "panel/Btn_CantSee"));
      } else {
        a.Answer(x == A::Right);
      }
    }
    const TestingProcedure& p = TestingCtrl::inst->procedure();
    // The last scripted answer must end the eye by itself, with no further input. An eye that
    // ended too early or too late would leave another page or other counts here.
    EXPECT_EQ(p.Page(), TestingProcedure::kPageBeforeLeft);
    EXPECT_EQ(p.Info().right, c.result);
    EXPECT_EQ(p.CorrectRight(), c.correct);
    EXPECT_EQ(p.ErrorRight(), c.wrong);
    // The instructions for the left eye are up, and the tips show the left eye's zeros.
    gui::GComponent* view = a.Testing();
    EXPECT_EQ(a.Text(view, "panel/Text_Tips"), Counts(0, 0));
    EXPECT_TRUE(view->GetChildByPath("panel/Btn_Ok")->InternalVisible());
    EXPECT_FALSE(view->GetChildByPath("panel/Ld_Test")->InternalVisible());
  }
}

// Answers 0 to 3 stand for +x, +y, -x and -y; 4 to 7 for the diagonals (+,+), (-,+), (-,-) and
// (+,-). A diagonal swipe on the E chart is dropped instead of being rounded to a side, while a
// slightly slanted one such as (60, -10) still counts as 0 on both charts.
TEST(AcuityScreens, SwipesAnswerFourWaysOnTheEChartAndEightOnTheC) {
  struct Case {
    int modePage;
    SwipeVector swipe;
    int answered;  // -1: no answer reaches the procedure
  };
  const Case cases[] = {
      {0, {60, 0}, 0},    {0, {0, 60}, 1},   {0, {-60, 0}, 2},  {0, {0, -60}, 3},
      {0, {60, -60}, -1}, {0, {60, -10}, 0}, {1, {60, 60}, 4},  {1, {-60, 60}, 5},
      {1, {-60, -60}, 6}, {1, {60, -60}, 7}, {1, {60, -10}, 0}, {1, {0, -60}, 3},
  };
  AcuityApp a;
  a.Boot();
  a.SeedUsers(OneUser());
  a.OpenVisionTest();
  for (const Case& c : cases) {
    SCOPED_TRACE("chart " + std::to_string(c.modePage) + " swipe (" + std::to_string(c.swipe.dx) +
                 ", " + std::to_string(c.swipe.dy) + ")");
    ASSERT_NE(a.StartTest(c.modePage, 0, 0), nullptr);
    a.TapIn(a.Testing(), "panel/Btn_Ok");
    const TestingProcedure& p = TestingCtrl::inst->procedure();
    // Read before the swipe, since an answer brings up the next optotype and with it another
    // angle.
    const int shown = p.TestAngle();
    a.Swipe(c.swipe.dx, c.swipe.dy);
    if (c.answered < 0) {
      // A dropped swipe must not count as a miss either, so both counts stay at zero.
      EXPECT_EQ(p.CorrectRight() + p.ErrorRight(), 0);
    } else if (c.answered == shown) {
      EXPECT_EQ(p.CorrectRight(), 1);
    } else {
      // The optotype's direction is not chosen by the test, so the swipe is often a wrong answer.
      // It must then be counted as exactly one error, which still proves that it arrived.
      EXPECT_EQ(p.ErrorRight(), 1);
    }
    a.Abandon();
  }
}

// Fixed seeds make the sequence of directions repeatable. Only neighbours are compared: a
// direction may come back after a different one.
TEST(AcuityScreens, OptotypesNeverStartFacingRightNorRepeatTheirDirection) {
  for (int modePage : {0, 1}) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE("chart " + std::to_string(modePage) + " seed " + std::to_string(seed));
      AcuityApp a;
      a.Boot(seed);
      a.SeedUsers(OneUser());
      a.OpenVisionTest();
      ASSERT_NE(a.StartTest(modePage, 0, 0), nullptr);
      a.TapIn(a.Testing(), "panel/Btn_Ok");
      std::vector<double> rotations;
      for (int i = 0; i < 12; ++i) {
        // The turn shown: drawn into the picture, the loader itself upright.
        rotations.push_back(a.Optotype()->rotation() + a.Optotype()->pictureRotation());
        a.Answer(i % 3 != 1);  // misses too: a repeated line also turns the optotype
      }
      EXPECT_NE(rotations.front(), 0);
      for (size_t i = 1; i < rotations.size(); ++i) EXPECT_NE(rotations[i], rotations[i - 1]);
      const std::string url = a.Optotype()->url();
      EXPECT_EQ(
          url, modePage == 0 ? "ui://VisionTest/eyetest_text_e" : "ui://VisionTest/eyetest_text_c");
    }
  }
}

// The stored value for both eyes is the mean rounded down: 8 and 7 give 7, 13 and 0 give 6. In
// these rows a mean below 8 brings the both-eyes warning even if one eye read everything; at 8 the
// weaker eye is named, and equal eyes are praised.
TEST(AcuityScreens, ResultPanelShowsBothEyesAndStoresTheAdvice) {
  struct Case {
    int right, left, distancePage;
    const char* tips;
    int eyes;
    const char* distance;
  };
  const Case cases[] = {
      {9, 7, 0, "左眼视力较差,请注意", 8, "50cm"}, {7, 9, 1, "右眼视力较差,请注意", 8, "1m"},
      {8, 8, 2, "视力不错,注意保持", 8, "2m"},     {8, 7, 3, "双眼视力较差,请注意", 7, "3m"},
      {13, 0, 3, "双眼视力较差,请注意", 6, "3m"},  {0, 0, 0, "双眼视力较差,请注意", 0, "50cm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.right) + "/" + std::to_string(c.left));
    AcuityApp a;
    a.Boot();
    a.SeedUsers(OneUser());
    a.OpenVisionTest();
    // The second argument is the glasses choice: 1 is without, which the stored record must show
    // as false further down.
    ASSERT_NE(a.StartTest(0, 1, c.distancePage), nullptr);
    a.TapIn(a.Testing(), "panel/Btn_Ok");
    a.ReadEye(c.right);
    // The left eye does not start by itself; its instructions have to be confirmed before any
    // answer counts.
    a.TapIn(a.Testing(), "panel/Btn_Ok");
    a.ReadEye(c.left);
    ASSERT_NE(TestOverCtrl::inst, nullptr);
    gui::GComponent* over = TestOverCtrl::inst->view().get();
    EXPECT_EQ(a.Text(over, "panel/Text_Right"), E::GetNore(c.right));
    EXPECT_EQ(a.Text(over, "panel/Text_Left"), E::GetNore(c.left));
    const int rightCorrect = std::min(c.right, 12) + 1 + (c.right == 13 ? 1 : 0);
    EXPECT_EQ(a.Text(over, "panel/Text_RightTips"), Counts(rightCorrect, c.right == 13 ? 0 : 2));
    // No row gives the left eye 13, so it always ends on two misses.
    EXPECT_EQ(a.Text(over, "panel/Text_LeftTips"), Counts(c.left + 1, 2));

    const data::UserInfoLst stored = data::UserInfoMod::userInfoList();
    ASSERT_EQ(stored.users[0].list.size(), 1u);
    const data::UserTest& t = stored.users[0].list[0];
    EXPECT_EQ(t.right, c.right);
    EXPECT_EQ(t.left, c.left);
    EXPECT_EQ(t.eyes, c.eyes);
    EXPECT_EQ(t.tips, c.tips);
    EXPECT_EQ(t.distance, c.distance);
    EXPECT_FALSE(t.glasses);
    // The user's own latest values are updated along with the new record.
    EXPECT_EQ(stored.users[0].right, c.right);
    EXPECT_EQ(stored.users[0].left, c.left);
  }
}

TEST(AcuityScreens, TestAgainStartsOverAndEveryTestAddsOneRecord) {
  AcuityApp a;
  a.Boot();
  a.SeedUsers(OneUser());
  VisionTestCtrl* screen = a.OpenVisionTest();
  ASSERT_NE(screen, nullptr);
  // Each pair is the right eye's result, then the left's. The four values differ, so swapped eyes
  // or swapped records would be noticed.
  const int results[][2] = {{10, 4}, {6, 12}};
  for (const auto& r : results) {
    ASSERT_NE(a.StartTest(0, 0, 3), nullptr);
    a.TapIn(a.Testing(), "panel/Btn_Ok");
    a.ReadEye(r[0]);
    a.TapIn(a.Testing(), "panel/Btn_Ok");
    a.ReadEye(r[1]);
    ASSERT_NE(TestOverCtrl::inst, nullptr);
    ASSERT_TRUE(a.TapIn(TestOverCtrl::inst->view().get(), "panel/Btn_Again"));
    a.app.RunFor(0.6);
    // The whole stack is closed and the entry screen takes input again.
    EXPECT_EQ(SelectTypeCtrl::inst, nullptr);
    EXPECT_EQ(TestingCtrl::inst, nullptr);
    EXPECT_EQ(a.Top(), screen->view().get());
    EXPECT_TRUE(screen->enabled);
  }
  const auto list = data::UserInfoMod::userInfoList().users[0].list;
  // Records are appended, so the newest is last. The size is asserted before the entries are
  // indexed.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].right, 10);
  EXPECT_EQ(list[1].left, 12);
  EXPECT_EQ(list[1].distance, "3m");
  EXPECT_TRUE(list[1].glasses);
  // The entry screen shows the newest result when it is opened again.
  screen->UpdateInfo();
  EXPECT_EQ(a.Text(screen->view().get(), "panel/Text_Left"), "5.2");
  EXPECT_EQ(a.Text(screen->view().get(), "panel/Text_Right"), "4.6");
}

// A current user exists only if the index points into the list. An empty list and index 3 in a
// list of one must both be refused with exactly one toast, and an accepted press must show none.
TEST(AcuityScreens, EveryStartButtonNeedsACurrentUser) {
  data::UserInfoLst pastTheEnd = OneUser();
  pastTheEnd.index = 3;
  data::UserInfoLst none;
  struct Case {
    const char* name;
    data::UserInfoLst users;
    bool starts;
  };
  const Case cases[] = {{"one user", OneUser(), true},
                        {"empty list", none, false},
                        {"index past the end", pastTheEnd, false}};
  for (const char* button : {"panel/Btn_Test", "panel/Btn_Warning", "panel/Btn_TestAgain"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(button) + ", " + c.name);
      // A fresh app for each combination, so that no panel or toast of an earlier press is
      // counted.
      AcuityApp a;
      a.Boot();
      a.SeedUsers(c.users);
      a.OpenVisionTest();
      ASSERT_TRUE(a.TapIn(a.Screen("VisionTest"), button));
      a.app.RunFor(0.1);
      EXPECT_EQ(SelectTypeCtrl::inst != nullptr, c.starts);
      const auto toasts = a.app.Toasts();
      EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "需要先添加资料"), c.starts ? 0 : 1);
    }
  }
}

TEST(AcuityScreens, ThreeNextPressesGiveTheDefaultAnswers) {
  AcuityApp a;
  a.Boot();
  a.SeedUsers(OneUser());
  a.OpenVisionTest();
  ASSERT_TRUE(a.TapIn(a.Screen("VisionTest"), "panel/Btn_Test"));
  for (int i = 0; i < 3; ++i) {
    // Each press opens another panel. The wait lets it finish opening, and Top() is asked again
    // each time because the button belongs to the newest panel.
    a.app.RunFor(0.6);
    ASSERT_TRUE(a.TapIn(a.Top(), "panel/Btn_Next"));
  }
  ASSERT_NE(TestingCtrl::inst, nullptr);
  TestingInfo expected;
  expected.magnification = 0.1f;  // the testing panel sets it from the distance
  EXPECT_EQ(TestingCtrl::inst->info(), expected);
  gui::GComponent* view = a.Testing();
  EXPECT_EQ(a.Text(view, "panel/Text_CE"), "E字视力表");
  EXPECT_EQ(a.Text(view, "panel/Text_Glasses"), "佩戴眼镜");
  EXPECT_EQ(a.Text(view, "panel/Text_Distance"), "纠正 50cm");
}

// A profile panel that hides itself to open the entry screen, as the history views do.
class ProfilePanel : public ui::ChildCtrl {
 public:
  // Counts the refreshes, so a test can tell being shown again from being shown again with current
  // data.
  int refreshed = 0;
  void UpdateInfo() override { ++refreshed; }
};

TEST(AcuityScreens, LeavingTheEntryScreenReturnsToItsOpener) {
  {
    SCOPED_TRACE("opened from the self-test menu");
    AcuityApp a;
    a.Boot();
    a.SeedUsers(OneUser());
    VisionTestCtrl* screen = a.OpenVisionTest();
    ASSERT_NE(screen, nullptr);
    // The entry screen keeps the name of the screen to return to, and the list must be empty again
    // once it has gone back.
    EXPECT_EQ(screen->ctrlNames, std::vector<std::string>{"SelfTest"});
    ASSERT_TRUE(a.TapIn(a.Screen("VisionTest"), "panel/btn_close"));
    a.app.RunFor(0.6);
    EXPECT_EQ(a.app.Screens(), std::vector<std::string>{"SelfTest"});
    EXPECT_TRUE(screen->ctrlNames.empty());
  }
  {
    SCOPED_TRACE("left from the result panel with the test's panels open");
    AcuityApp a;
    a.Boot();
    a.SeedUsers(OneUser());
    a.OpenVisionTest();
    ASSERT_NE(a.StartTest(0, 0, 0), nullptr);
    a.TapIn(a.Testing(), "panel/Btn_Ok");
    a.ReadEye(3);
    a.TapIn(a.Testing(), "panel/Btn_Ok");
    a.ReadEye(3);
    ASSERT_TRUE(a.TapIn(TestOverCtrl::inst->view().get(), "panel/Btn_More"));
    a.app.RunFor(0.6);
    EXPECT_EQ(a.app.Screens(), std::vector<std::string>{"SelfTest"});
    EXPECT_EQ(SelectTypeCtrl::inst, nullptr);
    EXPECT_EQ(TestOverCtrl::inst, nullptr);
    // Leaving from the result panel keeps the record already stored and does not add a second.
    EXPECT_EQ(data::UserInfoMod::userInfoList().users[0].list.size(), 1u);
  }
  {
    SCOPED_TRACE("opened from a profile panel");
    AcuityApp a;
    a.Boot();
    a.SeedUsers(OneUser());
    auto* hall = ui::CtrlManager::ShowPanel(nullptr, "Hall");
    a.app.RunFor(0.6);
    auto* profile = ui::ChildCtrl::Instantiate<ProfilePanel>(hall, "Basics", "Tips", true);
    // Named and hidden before the entry screen opens, so that its opener is already in the state
    // it has to be brought back from.
    profile->ctrlName = "VisionUserTestInfo";
    profile->SetEnable(false);
    auto* screen = dynamic_cast<VisionTestCtrl*>(ui::CtrlManager::ShowPanel(profile, "VisionTest"));
    ASSERT_NE(screen, nullptr);
    a.app.RunFor(0.6);
    // Taken after the screen has opened, so only refreshes caused by Back() count, and there must
    // be exactly one.
    const int before = profile->refreshed;
    screen->Back();
    a.app.RunFor(0.6);
    EXPECT_TRUE(profile->enabled);
    EXPECT_EQ(profile->refreshed, before + 1);
    EXPECT_FALSE(ui::CtrlManager::HasPanel("VisionTest"));
    // The hidden panel itself is enabled again. Back() must not open a second one under the same
    // name through the manager.
    EXPECT_FALSE(ui::CtrlManager::HasPanel("VisionUserTestInfo"));
  }
}

TEST(AcuityScreens, StrayInputNeverEndsATestEarly) {
  AcuityApp a;
  a.Boot();
  a.SeedUsers(OneUser());
  a.OpenVisionTest();
  ASSERT_NE(a.StartTest(0, 0, 0), nullptr);
  // Belongs to the testing panel, so it is not used again after Back() closes that panel.
  const TestingProcedure& p = TestingCtrl::inst->procedure();
  // Before the first eye starts: swipes and presses of the hidden can't-see button count nothing.
  a.Swipe(60, 0);
  a.TapIn(a.Testing(), "panel/Btn_CantSee");
  EXPECT_EQ(p.Page(), TestingProcedure::kPageBeforeRight);
  a.TapIn(a.Testing(), "panel/Btn_Ok");
  // Drags shorter than the threshold, however many, and taps on empty areas.
  for (int i = 0; i < 20; ++i) a.Swipe(12, -9);
  for (int i = 0; i < 5; ++i) {
    // The points are in root coordinates, while Tap takes window coordinates, so they are
    // converted to hit the same spots at any root scale.
    a.app.Tap(a.app.root().RootToWindow({200, 600}).x, a.app.root().RootToWindow({200, 600}).y);
    a.app.Tap(a.app.root().RootToWindow({1700, 520}).x, a.app.root().RootToWindow({1700, 520}).y);
  }
  EXPECT_EQ(p.CorrectRight() + p.ErrorRight(), 0);
  EXPECT_EQ(p.Page(), TestingProcedure::kPageRight);
  // The can't-see button pressed over and over ends the right eye only: the left eye waits for
  // its instructions to be confirmed.
  for (int i = 0; i < 10; ++i) a.TapIn(a.Testing(), "panel/Btn_CantSee");
  EXPECT_EQ(p.Page(), TestingProcedure::kPageBeforeLeft);
  // The first two presses end the right eye; the other eight arrive while the instructions are up
  // and must not count for either eye.
  EXPECT_EQ(p.ErrorRight(), 2);
  EXPECT_EQ(p.ErrorLeft(), 0);
  EXPECT_EQ(TestOverCtrl::inst, nullptr);
  // Leaving the testing panel abandons the test: nothing is stored.
  TestingCtrl::inst->Back();
  a.app.RunFor(0.6);
  EXPECT_EQ(TestingCtrl::inst, nullptr);
  EXPECT_TRUE(data::UserInfoMod::userInfoList().users[0].list.empty());
}

TEST(AcuityScreens, PanelsUnderTheTestingPanelComeBackWhenItCloses) {
  AcuityApp a;
  a.Boot();
  a.SeedUsers(OneUser());
  a.OpenVisionTest();
  ASSERT_NE(a.StartTest(0, 0, 0), nullptr);
  // The entry screen stays open for the whole test, so this pointer remains good across both runs.
  // The distance panel's does not.
  gui::GObject* entryPanel = a.Screen("VisionTest")->GetChild("panel");
  gui::GObject* distancePanel = OtherSettingCtrl::inst->view()->GetChild("panel");
  // The opaque testing panel hides what it covers once it has opened.
  EXPECT_FALSE(entryPanel->visible());
  EXPECT_FALSE(distancePanel->visible());
  a.TapIn(a.Testing(), "panel/Btn_Ok");
  a.ReadEye(1);
  a.TapIn(a.Testing(), "panel/Btn_Ok");
  a.ReadEye(1);
  // The result panel is drawn over the testing panel, which stays.
  ASSERT_NE(TestOverCtrl::inst, nullptr);
  EXPECT_TRUE(a.Testing()->GetChild("panel")->visible());
  ASSERT_TRUE(a.TapIn(TestOverCtrl::inst->view().get(), "panel/Btn_Again"));
  a.app.RunFor(0.6);
  EXPECT_TRUE(entryPanel->visible());
  // Leaving the testing panel by its close button uncovers the distance panel at once.
  ASSERT_NE(a.StartTest(0, 0, 0), nullptr);
  // Btn_Again closed the first distance panel and the second run opened another, so the pointer
  // must be fetched again before use.
  distancePanel = OtherSettingCtrl::inst->view()->GetChild("panel");
  EXPECT_FALSE(distancePanel->visible());
  ASSERT_TRUE(a.TapIn(a.Testing(), "panel/btn_close"));
  // No time is run between the tap and this check, so the panel has to be visible before any
  // closing animation plays.
  EXPECT_TRUE(distancePanel->visible());
  EXPECT_TRUE(entryPanel->visible());
}

TEST(AcuityScreens, AUserListThatLostItsCurrentUserMidTestIsNotWrittenPastItsEnd) {
  AcuityApp a;
  a.Boot();
  a.SeedUsers(OneUser());
  a.OpenVisionTest();
  ASSERT_NE(a.StartTest(0, 0, 0), nullptr);
  a.TapIn(a.Testing(), "panel/Btn_Ok");
  a.ReadEye(2);
  a.TapIn(a.Testing(), "panel/Btn_Ok");
  data::UserInfoLst broken = OneUser();
  // The list holds one user, so 0 is the only valid index. It is replaced while the left eye is
  // being tested, after the start button's own check has passed.
  broken.index = 1;
  a.SeedUsers(broken);
  a.ReadEye(2);
  ASSERT_NE(TestOverCtrl::inst, nullptr);
  // The whole list is compared, so neither a record nor a latest value may have been written for
  // any user. The result panel still opens, and the toast tells the family why nothing was stored.
  EXPECT_EQ(data::UserInfoMod::userInfoList(), broken);
  const auto toasts = a.app.Toasts();
  EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "需要先添加资料"), 1);
}

}  // namespace
}  // namespace acuity::testing
