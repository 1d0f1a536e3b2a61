// The four eye-function self-tests inside the booted application, opened from the hall's
// self-test menu and answered through taps: the contrast test's countdown, judgement and result
// pages, its gratings' contrast on the rendered screen, the colour plates' buttons and pages, the
// questionnaire's closing sentence, the astigmatism test's pages, and every way back to the menu.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "ColourVision.h"
#include "PictureMeasure.h"
#include "SelfTestArt.h"
#include "gui/Controller.h"
#include "gui/GButton.h"
#include "gui/GList.h"
#include "gui/GLoader.h"
#include "gui/GRoot.h"
#include "gui/GTextField.h"
#include "gui/Renderer.h"
#include "screening/astigmatism/AstigmatismTestCtrl.h"
#include "screening/astigmatism/GameOverCtrl.h"
#include "screening/colorblindness/GameOverCtrl.h"
#include "screening/colorblindness/GameingCtrl.h"
#include "screening/contrast/GameOverCtrl.h"
#include "screening/contrast/GameingCtrl.h"
#include "screening/eyehealth/GameOverCtrl.h"
#include "screening/eyehealth/GameingCtrl.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"

namespace {

using testing_support::AppHarness;
using testing_support::AppOptions;

// The size goes both to the window and to the screen answer the application receives, so the two
// cannot disagree about the layout.
AppOptions Window(int width, int height) {
  AppOptions o;
  o.windowWidth = width;
  o.windowHeight = height;
  o.screenAnswer = nlohmann::ordered_json{
      {"EventCode", 102}, {"screenWidth", width}, {"screenHight", height}, {"ydpi", 96}};
  return o;
}

// Every test gets its own fixture object and so its own booted application. The tests start from
// the same state: loading screen and login closed, and the log emptied, so that LogHas finds only
// lines written by the test itself.
class SelfTests : public ::testing::Test {
 protected:
  explicit SelfTests(AppOptions options = {}) : app(std::move(options)) {}
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running on an application that did not
    // boot.
    ASSERT_TRUE(app.BootToInitOver());
    if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
    ui::CtrlManager::ClosePanel("Login");
    app.RunFor(0.6);
    engine::Log::ClearCapture();
  }

  // The hall, its self-test button, then the menu's button for the test.
  ui::MainCtrl* Open(const std::string& button, const std::string& screen) {
    auto* hall = ui::CtrlManager::ShowPanel(nullptr, "Hall");
    app.RunFor(0.6);
    EXPECT_TRUE(app.Tap(hall->view()->GetChildByPath("panel/Btn_SelfTest")));
    app.RunFor(0.6);
    auto* menu = ui::CtrlManager::GetCtrl<ui::MainCtrl>("SelfTest");
    EXPECT_TRUE(app.Tap(menu->view()->GetChildByPath("panel/" + button)));
    app.RunFor(0.6);
    // Exactly one open screen is expected, so a hall or menu left open behind the test fails here
    // as well.
    EXPECT_EQ(app.Screens(), std::vector<std::string>{screen});
    // This can be null if the screen did not open, so callers check the result before they use it.
    return ui::CtrlManager::GetCtrl<ui::MainCtrl>(screen);
  }
  // A fatal failure leaves only this helper and not the test that called it, so the test carries
  // on after a failed tap.
  void Tap(gui::GObject* object) {
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(app.Tap(object));
  }
  // Opens the test and taps its start button.
  void Start(const std::string& button, const std::string& screen) {
    ui::MainCtrl* entry = Open(button, screen);
    ASSERT_NE(entry, nullptr);
    Tap(entry->view()->GetChildByPath("panel/Btn_Start"));
    // These 0.6 seconds already count against the first picture or question. Tests that measure
    // time have to subtract them.
    app.RunFor(0.6);
  }
  void ExpectBackAtTheMenu() {
    app.RunFor(0.6);
    EXPECT_EQ(app.Screens(), std::vector<std::string>{"SelfTest"});
  }

  AppHarness app;
};

// ---- Contrast ---------------------------------------------------------------------------------

using ContrastPlay = ContrastTest::GameingCtrl;
using ContrastResult = ContrastTest::GameOverCtrl;

// The empty text for a closed play screen turns a run that ended too early into a failed
// comparison instead of a null access.
std::string TimeShown() {
  return ContrastPlay::inst ? ContrastPlay::inst->binding()->m_panel->m_Text_Time->text() : "";
}

// A picture lasts 16 seconds, not 15, because "00:00" also stays up for a full second before the
// answer is counted as missing.
TEST_F(SelfTests, ContrastCountdownRunsFrom15To0AndThenCountsNoAnswer) {
  Start("Btn_Contrast", "ContrastTest");
  ASSERT_TRUE(ContrastPlay::inst);
  ContrastPlay* play = ContrastPlay::inst.get();
  // The panel opened 0.6 s ago with "00:15"; the next ticks come at 1, 2, ... s after it.
  struct Step {
    double wait;
    const char* shown;
    int level;
  };
  // The waits add up from 0.6 s: 1.1 s shows 14, 10.1 s shows 5, 15.1 s shows 0, 15.9 s still
  // shows 0, and 16.1 s is the next picture at 15. Samples lie a little off the whole seconds, so
  // a tick that comes a frame early or late does not change the expected text.
  const Step steps[] = {{0.0, "00:15", 0}, {0.5, "00:14", 0}, {9.0, "00:05", 0}, {5.0, "00:00", 0},
                        {0.8, "00:00", 0}, {0.2, "00:15", 1}, {1.0, "00:14", 1}};
  double t = 0.6;
  for (const Step& s : steps) {
    app.RunFor(s.wait);
    t += s.wait;
    SCOPED_TRACE("at " + std::to_string(t) + " s");
    EXPECT_EQ(TimeShown(), s.shown);
    EXPECT_EQ(play->level, s.level);
  }
  EXPECT_EQ(play->failure, 1);
  // The missing answer is logged as -1. Only the start of the line is checked, because the turn
  // that was shown differs from run to run.
  EXPECT_TRUE(app.LogHas("旋转角度-1 正确角度为"));
}

// Answers the picture on screen: right by its turn, or with the given wrong button.
void AnswerContrast(SelfTests& t, AppHarness& app, bool right) {
  // The current turn is read from the loader on screen and not from the play screen's data, so a
  // picture drawn with the wrong turn would lead to the wrong button and be counted as a failure.
  ContrastPlay* play = ContrastPlay::inst.get();
  auto* p = play->binding()->m_panel;
  const int rot = static_cast<int>(std::lround(p->m_Ld_Img->rotation()));
  // Upright belongs to the up button, a negative turn to the left one and a positive turn to the
  // right one: -45 means m_Btn_Left.
  gui::GObject* button = rot == 0 ? p->m_Btn_Up : rot < 0 ? p->m_Btn_Left : p->m_Btn_Right;
  // This button is wrong for every turn, so the caller need not know which picture is up.
  if (!right) button = p->m_Btn_DNKnow;
  ASSERT_TRUE(app.Tap(button));
  app.Frame();
  (void)t;
}

TEST_F(SelfTests, ContrastTwelveAnswersSelectThePageAndMoreLeadsToTheMenu) {
  struct Case {
    const char* what;
    int wrongAt;  // -1: every answer right
    int page;
  };
  // The positions are 0-based, so 11 is the twelfth answer. It checks that a mistake on the last
  // picture is still counted before the result page is chosen.
  const Case cases[] = {{"all right", -1, 0}, {"one don't-know", 7, 1}, {"last wrong", 11, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start("Btn_Contrast", "ContrastTest");
    ASSERT_TRUE(ContrastPlay::inst);
    std::set<std::pair<std::string, int>> shown;
    for (int i = 0; i < 12; ++i) {
      // The instance is looked up anew for each answer, so a run that ends before the twelfth one
      // stops here with the answer's number.
      ASSERT_TRUE(ContrastPlay::inst) << "answer " << i;
      auto* ld = ContrastPlay::inst->binding()->m_panel->m_Ld_Img;
      shown.insert({ld->url(), static_cast<int>(std::lround(ld->rotation()))});
      AnswerContrast(*this, app, i != c.wrongAt);
    }
    EXPECT_EQ(shown.size(), 12u);  // each (picture, turn) at most once
    app.RunFor(0.6);
    EXPECT_FALSE(ContrastPlay::inst);
    ASSERT_TRUE(ContrastResult::inst);
    EXPECT_EQ(ContrastResult::inst->failure, c.wrongAt < 0 ? 0 : 1);
    EXPECT_EQ(ContrastResult::inst->binding()->m_panel->m_c1->selectedIndex(), c.page);
    Tap(ContrastResult::inst->binding()->m_panel->m_Btn_More);
    ExpectBackAtTheMenu();
    // The next round opens the hall again and expects the test to be the only screen, so the menu
    // must not stay open.
    ui::CtrlManager::ClosePanel("SelfTest");
    app.RunFor(0.1);
  }
}

TEST_F(SelfTests, ContrastRunWithoutAnyAnswerLasts12Times16Seconds) {
  Start("Btn_Contrast", "ContrastTest");
  // Twelve unanswered pictures take 12 * 16 = 192 s. Start has used 0.6 s of that, so this wait
  // ends at 191.5 s with the last picture still up, and the next second carries the run past its
  // end.
  app.RunFor(12 * 16 - 0.6 - 0.5);
  EXPECT_TRUE(ContrastPlay::inst);
  EXPECT_FALSE(ContrastResult::inst);
  app.RunFor(1.0);
  EXPECT_FALSE(ContrastPlay::inst);
  ASSERT_TRUE(ContrastResult::inst);
  EXPECT_EQ(ContrastResult::inst->failure, 12);
  EXPECT_EQ(ContrastResult::inst->binding()->m_panel->m_c1->selectedIndex(), 1);
  // Testing again starts a fresh run at the full count.
  Tap(ContrastResult::inst->binding()->m_panel->m_Btn_Test);
  // A single frame opens the new run without using up a second, so the count must still be at its
  // start.
  app.Frame();
  ASSERT_TRUE(ContrastPlay::inst);
  EXPECT_EQ(ContrastPlay::inst->level, 0);
  EXPECT_EQ(ContrastPlay::inst->failure, 0);
  EXPECT_EQ(TimeShown(), "00:15");
}

// One answer is given first, so the run is left in the middle and not on its first picture. The 40
// seconds cover more than two full counts of 16, time enough for a countdown that was still
// running to show itself.
TEST_F(SelfTests, LeavingTheContrastRunStopsItsCountdown) {
  Start("Btn_Contrast", "ContrastTest");
  ASSERT_TRUE(ContrastPlay::inst);
  AnswerContrast(*this, app, true);
  Tap(ContrastPlay::inst->binding()->m_panel->m_btn_close);
  app.RunFor(40);
  EXPECT_FALSE(ContrastPlay::inst);
  EXPECT_FALSE(ContrastResult::inst);
  EXPECT_EQ(app.Screens(), std::vector<std::string>{"ContrastTest"});
  // The entry screen's Back leads to the menu.
  ui::CtrlManager::GetCtrl<ui::MainCtrl>("ContrastTest")->Back();
  ExpectBackAtTheMenu();
}

// The window as the renderer draws it, in linear light.
struct Screen {
  int width = 0, height = 0;
  std::vector<double> light;
  // Light is stored row by row from the top. There is no range check, so callers must stay inside
  // width and height.
  double At(int x, int y) const { return light[static_cast<std::size_t>(y) * width + x]; }
};
// Draws the tree once into a surface in memory with SDL's software renderer, so the result does
// not depend on a graphics card or on the real window. The surface has to outlive the SDL
// renderer, and the pixels are read before either is released.
Screen Render(gui::GRoot& root, int width, int height) {
  Screen out{width, height, {}};
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
  SDL_RenderClear(sdl);
  {
    // The inner block ends the gui renderer, with its cache already cleared, before the SDL
    // renderer it drew with is destroyed.
    gui::Renderer renderer;
    renderer.Draw(sdl, root);
    // SDL may hold drawing commands back, and presenting carries them out; the pixels are complete
    // only after this.
    SDL_RenderPresent(sdl);
    renderer.ClearCache();
  }
  out.light.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The pitch is the length of a row in bytes and may exceed width * 4, so the row offset
      // comes from the pitch, divided by 4 for 32-bit pixels.
      const Uint32 p = static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
      // ARGB8888 holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Each byte is
      // decoded to linear light first, because contrast worked out from the encoded values would
      // be wrong.
      out.light[static_cast<std::size_t>(y) * width + x] = art::colour::Luminance(
          {art::colour::DecodeByte((p >> 16) & 0xFF), art::colour::DecodeByte((p >> 8) & 0xFF),
           art::colour::DecodeByte(p & 0xFF)});
    }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  return out;
}

// This does not build on SelfTests, because the window size is the test's parameter and must be
// known before the application is created.
class ContrastOnScreen : public ::testing::TestWithParam<std::pair<int, int>> {};

// One play screen serves all the pictures: the test sets picture and turn on its loader directly
// and renders the tree itself. The loop calls neither RunFor nor Frame, so the countdown gets no
// time to move on to another picture.
TEST_P(ContrastOnScreen, EveryGratingKeepsItsContrastAtEachTurn) {
  const auto [width, height] = GetParam();
  AppHarness app(Window(width, height));
  ASSERT_TRUE(app.BootToInitOver());
  if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
  ui::CtrlManager::ClosePanel("Login");
  auto* entry = ui::CtrlManager::ShowPanel(nullptr, "ContrastTest");
  app.RunFor(0.6);
  ASSERT_TRUE(app.Tap(entry->view()->GetChildByPath("panel/Btn_Start")));
  app.RunFor(0.6);
  ASSERT_TRUE(ContrastPlay::inst);
  gui::GLoader* ld = ContrastPlay::inst->binding()->m_panel->m_Ld_Img;
  // The art is measured in units of a 1080-high screen: a window 720 high gives 2/3, so a grating
  // period covers two thirds as many pixels.
  const double scale = height / 1080.0;
  for (int n = 1; n <= art::selftest::kContrastSteps; ++n) {
    for (int rot : {0, -45, 45}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " db_pic" +
                   std::to_string(n) + " turned " + std::to_string(rot));
      // The play screen shows its pictures this way (UpdateImgInfo).
      ld->SetURL(gui::UIPackage::GetItemURL("ContrastTest", "db_pic" + std::to_string(n)));
      ld->SetRotation(rot);
      const Screen s = Render(app.root(), width, height);
      // The centre is taken after the turn is set and is converted from the loader to the root and
      // then to window pixels, the units in which the rendered image is read.
      const gui::Vec2 centre =
          app.root().RootToWindow(ld->LocalToGlobal({ld->width() / 2, ld->height() / 2}));
      const double a = rot * M_PI / 180;
      // The fitter gets the expected frequency in cycles per window pixel, and the direction
      // across the bars as the cosine and sine of the turn. A picture drawn at another size or
      // angle would not match this wave, and its fitted contrast would drop.
      picture_measure::GratingFitter fit(1 / (art::selftest::kGratingPeriod * scale), std::cos(a),
                                         std::sin(a), centre.x, centre.y);
      // Staying 4 units inside the flat part keeps the grating's fading edge out of the fit, where
      // it would lower the measured contrast.
      const double r = (art::selftest::kGratingFlatRadius - 4) * scale;
      // The loops cover the square around the circle and the distance test cuts the corners.
      // Positions are taken at pixel centres, hence the added 0.5.
      for (int y = static_cast<int>(centre.y - r); y <= static_cast<int>(centre.y + r); ++y)
        for (int x = static_cast<int>(centre.x - r); x <= static_cast<int>(centre.x + r); ++x)
          if (std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y) < r)
            fit.Add(x + 0.5, y + 0.5, s.At(x, y));
      const picture_measure::GratingFit g = fit.Fit();
      const double nominal = art::selftest::ContrastStep(n);
      // The contrast tolerance is relative, so faint steps are held as strictly as strong ones: a
      // step of 0.20 would pass from 0.18 to 0.22. The mean light below has a fixed tolerance
      // instead.
      EXPECT_NEAR(g.Michelson(), nominal, 0.10 * nominal);
      EXPECT_NEAR(g.mean, art::selftest::kGratingMean, 0.01);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ContrastOnScreen,
                         ::testing::Values(std::pair{1920, 1080}, std::pair{1280, 720}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // sizes are joined with an "x", as in 1280x720.
                           return std::to_string(info.param.first) + "x" +
                                  std::to_string(info.param.second);
                         });

// ---- Colour plates ------------------------------------------------------------------------------

using PlatePlay = ColorBlindness::GameingCtrl;
using PlateResult = ColorBlindness::GameOverCtrl;

TEST_F(SelfTests, ColourPlatesFiveDifferentPlatesAndTheirMisses) {
  struct Case {
    const char* what;
    std::vector<bool> right;  // per plate: the plate's number, or a wrong button
    bool cannotSee;           // the wrong answers are "看不清" (else another number)
    int page;
  };
  // One miss still gives page 0 and two give page 1, so both sides of the limit are played. The
  // two kinds of wrong answer are covered by separate cases.
  const Case cases[] = {
      {"all right", {true, true, true, true, true}, false, 0},
      {"one miss", {true, false, true, true, true}, false, 0},
      {"two cannot-see", {false, true, true, false, true}, true, 1},
      {"all missed", {false, false, false, false, false}, false, 1},
  };
  // Collected over all four runs, since the five plates of a single run could put the number on
  // the same button by chance.
  std::set<int> truePositions;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start("Btn_ColorBlindness", "ColorBlindness");
    ASSERT_TRUE(PlatePlay::inst);
    std::set<std::string> pictures;
    for (int k = 0; k < 5; ++k) {
      ASSERT_TRUE(PlatePlay::inst);
      auto* p = PlatePlay::inst->binding()->m_panel;
      EXPECT_EQ(p->m_Text_Level->displayText(), "第" + std::to_string(k + 1) + "张");
      pictures.insert(p->m_Ld_Image->url());
      gui::GList* list = p->m_Lst_Button;
      ASSERT_EQ(list->numChildren(), 5);
      EXPECT_EQ(list->GetChildAt(4)->text(), "看不清");
      // The plate's number, as the picture's table gives it, is on one of the first four.
      const auto& plate = PlatePlay::inst->_levels[k];
      // -1 remains if none of the four buttons shows the plate's number, and the check after the
      // loop then stops before it is used as an index.
      int at = -1;
      for (int i = 0; i < 4; ++i)
        if (list->GetChildAt(i)->text() == std::to_string(plate[1])) at = i;
      ASSERT_GE(at, 0);
      EXPECT_EQ(at, PlatePlay::inst->trueIndex);
      truePositions.insert(at);
      // The wrong number is the next of the first four buttons, wrapping from 3 to 0, so it can
      // land neither on the true button nor on the fifth one.
      const int tap = c.right[k] ? at : c.cannotSee ? 4 : (at + 1) % 4;
      ASSERT_TRUE(app.Tap(list->GetChildAt(tap)));
      app.Frame();
    }
    EXPECT_EQ(pictures.size(), 5u);
    app.RunFor(0.6);
    ASSERT_TRUE(PlateResult::inst);
    EXPECT_EQ(PlateResult::inst->binding()->m_panel->m_c1->selectedIndex(), c.page);
    Tap(PlateResult::inst->binding()->m_panel->m_Btn_More);
    ExpectBackAtTheMenu();
    ui::CtrlManager::ClosePanel("SelfTest");
    app.RunFor(0.1);
  }
  // Over twenty plates the plate's number has not always been on one button.
  EXPECT_GT(truePositions.size(), 1u);
}

// ---- Questionnaire ------------------------------------------------------------------------------

using QuestionPlay = EyeHealth::GameingCtrl;
using QuestionResult = EyeHealth::GameOverCtrl;

TEST_F(SelfTests, QuestionnaireAnswersComposeTheClosingSentence) {
  struct Case {
    const char* what;
    int q12, frequency, q18, q19, q20, right, left;
    const char* tips;
  };
  // The second child scores 6 for the opening questions and 15 for the frequency ones, 21 in all,
  // which is past the limit of 20 for severe. The third has only the 6 and stays mild, but all
  // three of its colour answers are wrong, which gives complete colour blindness.
  const Case cases[] = {
      {"a rested child with normal sight", 0, 0, 0, 1, 2, 0, 0, "存在视疲劳症状较轻"},
      {"tired, red-green, both astigmatic", 1, 1, 1, 1, 1, 1, 1,
       "存在视疲劳症状严重,红绿色盲,左眼散光,右眼散光"},
      {"lightness only, left short-sighted", 1, 0, 1, 0, 0, 0, 2,
       "存在视疲劳症状较轻,完全色盲色弱,左眼近视"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start("Btn_Health", "EyeHealth");
    for (int level = 0; level < 22; ++level) {
      ASSERT_TRUE(QuestionPlay::inst) << "question " << level + 1;
      auto* p = QuestionPlay::inst->binding()->m_panel;
      EXPECT_EQ(p->m_Text_Title->text(), EyeHealth::titles[level]);
      gui::GList* list = p->m_Lst_Button;
      const int count = list->numChildren();
      ASSERT_EQ(count, static_cast<int>(EyeHealth::answers[level].size()));
      EXPECT_EQ(list->columnCount(), count == 4 ? 2 : 1);
      const int lines = count == 4 ? 2 : count;
      // The height is worked out again here from the list's own gap, so the layout rule is checked
      // as it was really applied to the screen.
      EXPECT_EQ(list->height(), 130 * lines + list->lineGap() * (lines - 1));
      // Levels count from 0: 0 and 1 are the opening questions, 2 to 16 the frequency scale, 17 to
      // 19 the colour plates, 20 the right eye and 21 the left.
      int i = 0;
      if (level <= 1)
        i = c.q12;
      else if (level <= 16)
        i = c.frequency;
      else if (level == 17)
        i = c.q18;
      else if (level == 18)
        i = c.q19;
      else if (level == 19)
        i = c.q20;
      else if (level == 20)
        i = c.right;
      else
        i = c.left;
      // The button's text is checked before the tap, so that index i is known to mean the same
      // answer on screen as in the table.
      EXPECT_EQ(list->GetChildAt(i)->text(), EyeHealth::answers[level][i]);
      ASSERT_TRUE(app.Tap(list->GetChildAt(i)));
      app.Frame();
    }
    app.RunFor(0.6);
    EXPECT_FALSE(QuestionPlay::inst);
    ASSERT_TRUE(QuestionResult::inst);
    EXPECT_EQ(QuestionResult::inst->binding()->m_panel->m_Text_Tips->text(), c.tips);
    Tap(QuestionResult::inst->binding()->m_panel->m_Btn_More);
    ExpectBackAtTheMenu();
    ui::CtrlManager::ClosePanel("SelfTest");
    app.RunFor(0.1);
  }
}

// ---- Astigmatism --------------------------------------------------------------------------------

using AstigmatismResult = AstigmatismTest::GameOverCtrl;

// The entry screen walks through four steps: 0 is the introduction, 1 the question for the left
// eye, 2 the pause before the other eye and 3 the question for the right eye. An answer counts
// only in steps 1 and 3.
TEST_F(SelfTests, AstigmatismAnswersOfBothEyesSelectTheResultPage) {
  struct Case {
    int left, right, page;
  };
  const Case cases[] = {{1, 1, 1}, {1, 0, 2}, {2, 1, 3}, {0, 2, 0}};
  // The same controller pointer serves every round, although the screen closes for the result and
  // is opened again. The test relies on the controller outliving its closed panel.
  auto* entry =
      dynamic_cast<screening::AstigmatismTestCtrl*>(Open("Btn_Astigmatism", "AstigmatismTest"));
  ASSERT_NE(entry, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.right));
    // The panel is fetched again in each round, because the entry has been closed and reopened
    // since the last one.
    auto* p = entry->binding()->m_panel;
    EXPECT_EQ(p->m_step->selectedIndex(), 0);
    // The answers are not offered on the introduction, and an item click there changes nothing.
    EXPECT_FALSE(p->m_Lst_Button->InternalVisible());
    // The list is hidden in this step and cannot be tapped, so a click on its second item is built
    // by hand and passed straight to the handler.
    gui::EventContext click;
    click.data = p->m_Lst_Button->GetChildAt(1);
    entry->onClickItem(click);
    EXPECT_EQ(p->m_step->selectedIndex(), 0);
    Tap(p->m_Btn_Start);
    EXPECT_EQ(p->m_step->selectedIndex(), 1);
    Tap(p->m_Lst_Button->GetChildAt(c.left));
    EXPECT_EQ(p->m_step->selectedIndex(), 2);
    // The same click is sent during the pause. If it were taken, it would overwrite the left eye's
    // answer or skip to the right eye.
    entry->onClickItem(click);
    EXPECT_EQ(p->m_step->selectedIndex(), 2);
    Tap(p->m_Btn_Next);
    EXPECT_EQ(p->m_step->selectedIndex(), 3);
    Tap(p->m_Lst_Button->GetChildAt(c.right));
    app.RunFor(0.6);
    // The entry has closed itself, and the result page is not among the names that Screens()
    // reports, so the list is empty.
    EXPECT_EQ(app.Screens(), std::vector<std::string>{});
    ASSERT_TRUE(AstigmatismResult::inst);
    EXPECT_EQ(AstigmatismResult::inst->type.left, c.left);
    EXPECT_EQ(AstigmatismResult::inst->type.right, c.right);
    EXPECT_EQ(AstigmatismResult::inst->binding()->m_panel->m_c1->selectedIndex(), c.page);
    // Testing again reopens the entry on its introduction.
    Tap(AstigmatismResult::inst->binding()->m_panel->m_Btn_Test);
    app.RunFor(0.6);
    EXPECT_FALSE(AstigmatismResult::inst);
    EXPECT_EQ(app.Screens(), std::vector<std::string>{"AstigmatismTest"});
  }
  // Finally to the menu from the result.
  auto* p = entry->binding()->m_panel;
  Tap(p->m_Btn_Start);
  Tap(p->m_Lst_Button->GetChildAt(0));
  Tap(p->m_Btn_Next);
  Tap(p->m_Lst_Button->GetChildAt(0));
  app.RunFor(0.6);
  ASSERT_TRUE(AstigmatismResult::inst);
  Tap(AstigmatismResult::inst->binding()->m_panel->m_Btn_More);
  ExpectBackAtTheMenu();
}

// The close button is tapped here without starting a test, the way a user leaves, while the
// contrast test above calls Back() directly.
TEST_F(SelfTests, EveryEntryScreenLeadsBackToTheMenu) {
  const std::pair<const char*, const char*> tests[] = {{"Btn_Contrast", "ContrastTest"},
                                                       {"Btn_ColorBlindness", "ColorBlindness"},
                                                       {"Btn_Health", "EyeHealth"},
                                                       {"Btn_Astigmatism", "AstigmatismTest"}};
  for (const auto& [button, screen] : tests) {
    SCOPED_TRACE(screen);
    ui::MainCtrl* entry = Open(button, screen);
    ASSERT_NE(entry, nullptr);
    Tap(entry->view()->GetChildByPath("panel/btn_close"));
    ExpectBackAtTheMenu();
    // Open begins at the hall each time, so the menu is closed before the next test is tried.
    ui::CtrlManager::ClosePanel("SelfTest");
    app.RunFor(0.1);
  }
}

}  // namespace
