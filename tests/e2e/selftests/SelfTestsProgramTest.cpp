// The four eye-function self-tests taken through the real program, headless, one command at a
// time: from the hall to the self-test menu, each test answered as a child with normal sight
// would and as one with the condition the test looks for would, each result page, and back to
// the menu. The answers are read off the screen as a tester would: the grating's turn, the
// plate's picture and the buttons' numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ProgramSession.h"

namespace fs = std::filesystem;
using e2e::ProgramSession;
using nlohmann::json;

namespace {

class SelfTestsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("ovisel-selftests-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // A fresh program at the self-test menu.
  std::unique_ptr<ProgramSession> AtTheMenu(const std::string& size = "1920x1080") {
    auto s = std::make_unique<ProgramSession>(
        OVISEL_PROGRAM,
        std::vector<std::string>{"--headless", "--data", (dir_ / "data").string(), "--seed", "11",
                                 "--script", "-"},
        std::vector<std::string>{"XDG_DATA_HOME=" + (dir_ / "xdg").string()});
    s->Must("size " + size);
    s->Must("wait 2");
    s->Must("open Hall");
    s->Must("wait 1");
    s->Must("tap Hall/panel/Btn_SelfTest");
    s->Must("wait 1");
    s->Must("expect-visible SelfTest/panel/Btn_Contrast");
    return s;
  }

  void Shot(ProgramSession& s, const std::string& name) {
    fs::create_directories(OVISEL_SHOT_DIR);
    s.Must("shot " + (fs::path(OVISEL_SHOT_DIR) / name).string());
  }

  // The menu is open again and the test's screens are gone.
  void ExpectAtTheMenu(ProgramSession& s, const std::string& test) {
    s.Must("wait 1");
    const json screens = s.Must("screens");
    std::set<std::string> open(screens.begin(), screens.end());
    EXPECT_TRUE(open.count("SelfTest")) << screens.dump();
    EXPECT_FALSE(open.count(test)) << screens.dump();
    s.Must("expect-visible SelfTest/panel/Btn_Contrast");
  }

  fs::path dir_;
};

std::string Page(ProgramSession& s, const std::string& path) {
  return s.Must("get " + path).at("controllers").value("c1", std::string());
}

// The picture number behind a loader's item address ui://<package id>i<N>.
int PictureNumber(const json& loader) {
  const std::string icon = loader.value("icon", std::string());
  const auto i = icon.rfind('i');
  return i == std::string::npos ? -1 : std::stoi(icon.substr(i + 1));
}

// ---- Contrast ---------------------------------------------------------------------------------

// Answers twelve gratings: by their turn, or "看不清" for those fainter than `faintestSeen`
// (picture numbers grow fainter).
void AnswerContrast(ProgramSession& s, int faintestSeen) {
  for (int i = 0; i < 12; ++i) {
    const json ld = s.Must("get **/Gameing/panel/Ld_Img");
    const int rot = static_cast<int>(std::lround(ld.value("rotation", 0.0)));
    const int picture = PictureNumber(ld);
    ASSERT_GE(picture, 1) << ld.dump();
    std::string button = rot == 0 ? "Btn_Up" : rot < 0 ? "Btn_Left" : "Btn_Right";
    if (picture > faintestSeen) button = "Btn_DNKnow";
    s.Must("tap **/Gameing/panel/" + button);
    s.Must("wait 0.2");
    // Every answer starts the next picture's countdown afresh.
    if (i < 11) s.Must("expect-text **/Gameing/panel/Text_Time 00:15");
  }
  s.Must("wait 1");
}

TEST_F(SelfTestsProgram, ContrastNormalAndLowContrastSensitivity) {
  auto s = AtTheMenu();
  s->Must("tap SelfTest/panel/Btn_Contrast");
  s->Must("wait 1");
  Shot(*s, "contrast-entry.png");
  // Normal sensitivity sees even the 1 % grating.
  s->Must("tap ContrastTest/panel/Btn_Start");
  s->Must("wait 1");
  Shot(*s, "contrast-play.png");
  AnswerContrast(*s, 8);
  EXPECT_EQ(Page(*s, "**/GameOver/panel"), "allRight");
  Shot(*s, "contrast-result-all-right.png");
  // Reduced sensitivity: nothing below about 7 %.
  s->Must("tap **/GameOver/panel/Btn_Test");
  s->Must("wait 1");
  AnswerContrast(*s, 4);
  EXPECT_EQ(Page(*s, "**/GameOver/panel"), "someWrong");
  Shot(*s, "contrast-result-some-wrong.png");
  s->Must("tap **/GameOver/panel/Btn_More");
  ExpectAtTheMenu(*s, "ContrastTest");
  EXPECT_EQ(s->Finish(), 0) << s->Errors();
}

TEST_F(SelfTestsProgram, ContrastCountdownAndATimeOut) {
  auto s = AtTheMenu("1280x720");
  s->Must("tap SelfTest/panel/Btn_Contrast");
  s->Must("wait 1");
  s->Must("tap ContrastTest/panel/Btn_Start");
  s->Must("wait 0.5");
  s->Must("expect-text **/Gameing/panel/Text_Time 00:15");
  const int first = PictureNumber(s->Must("get **/Gameing/panel/Ld_Img"));
  const double firstTurn = s->Must("get **/Gameing/panel/Ld_Img").value("rotation", 0.0);
  s->Must("wait 1");
  s->Must("expect-text **/Gameing/panel/Text_Time 00:14");
  s->Must("wait 14");
  s->Must("expect-text **/Gameing/panel/Text_Time 00:00");
  Shot(*s, "contrast-countdown-at-zero-1280.png");
  // A second after 00:00 the picture is unanswered and the next one shows at 00:15.
  s->Must("wait 1");
  s->Must("expect-text **/Gameing/panel/Text_Time 00:15");
  const json next = s->Must("get **/Gameing/panel/Ld_Img");
  EXPECT_TRUE(PictureNumber(next) != first || next.value("rotation", 0.0) != firstTurn);
  s->Must("tap **/Gameing/panel/btn_close");
  s->Must("wait 20");
  s->Must("expect-visible ContrastTest/panel/Btn_Start");
  s->Must("tap ContrastTest/panel/btn_close");
  ExpectAtTheMenu(*s, "ContrastTest");
  EXPECT_EQ(s->Finish(), 0) << s->Errors();
}

// ---- Colour plates ------------------------------------------------------------------------------

// The number on each plate, and the plates a red-green (deutan) dichromat cannot read.
const std::map<int, std::string> kPlateNumber = {{1, "5"},  {2, "8"},   {3, "689"}, {4, "85"},
                                                 {5, "9"},  {6, "8"},   {7, "6"},   {8, "5"},
                                                 {9, "36"}, {10, "806"}};
const std::set<int> kDeutanPlates = {1, 3, 4, 6, 7, 9, 10};

// Answers five plates; `deutan` answers "看不清" where the plate's figure vanishes for it.
int AnswerPlates(ProgramSession& s, bool deutan) {
  int missed = 0;
  std::set<int> seen;
  for (int k = 0; k < 5; ++k) {
    const int picture = PictureNumber(s.Must("get **/Gameing/panel/Ld_Image"));
    EXPECT_TRUE(seen.insert(picture).second) << "plate " << picture << " twice";
    EXPECT_EQ(s.Must("get **/Gameing/panel/Lst_Button").value("itemCount", 0), 5);
    EXPECT_EQ(s.Must("get **/Gameing/panel/Lst_Button/#4").value("text", std::string()), "看不清");
    int tap = 4;
    if (!(deutan && kDeutanPlates.count(picture))) {
      for (int i = 0; i < 4; ++i) {
        const std::string title = s.Must("get **/Gameing/panel/Lst_Button/#" + std::to_string(i))
                                      .value("text", std::string());
        if (title == kPlateNumber.at(picture)) tap = i;
      }
      EXPECT_LT(tap, 4) << "the plate's number is not offered on plate " << picture;
    }
    if (tap == 4) ++missed;
    s.Must("tap **/Gameing/panel/Lst_Button/#" + std::to_string(tap));
    s.Must("wait 0.2");
  }
  s.Must("wait 1");
  return missed;
}

TEST_F(SelfTestsProgram, ColourPlatesNormalAndDeutanObservers) {
  auto s = AtTheMenu();
  s->Must("tap SelfTest/panel/Btn_ColorBlindness");
  s->Must("wait 1");
  Shot(*s, "plates-entry.png");
  s->Must("tap ColorBlindness/panel/Btn_Start");
  s->Must("wait 1");
  Shot(*s, "plates-play.png");
  EXPECT_EQ(AnswerPlates(*s, false), 0);
  EXPECT_EQ(Page(*s, "**/GameOver/panel"), "good");
  Shot(*s, "plates-result-good.png");
  s->Must("tap **/GameOver/panel/Btn_Test");
  s->Must("wait 1");
  // Seven of the ten plates are deutan plates: any five hold at least two.
  EXPECT_GE(AnswerPlates(*s, true), 2);
  EXPECT_EQ(Page(*s, "**/GameOver/panel"), "check");
  Shot(*s, "plates-result-check.png");
  s->Must("tap **/GameOver/panel/Btn_More");
  ExpectAtTheMenu(*s, "ColorBlindness");
  EXPECT_EQ(s->Finish(), 0) << s->Errors();
}

// ---- Questionnaire ------------------------------------------------------------------------------

void AnswerQuestions(ProgramSession& s, const std::vector<int>& answers) {
  for (std::size_t q = 0; q < answers.size(); ++q) {
    s.Must("expect-visible **/Gameing/panel/Lst_Button/#" + std::to_string(answers[q]));
    s.Must("tap **/Gameing/panel/Lst_Button/#" + std::to_string(answers[q]));
    s.Must("wait 0.2");
  }
  s.Must("wait 1");
}

TEST_F(SelfTestsProgram, QuestionnaireRestedChildAndTiredRedGreenChild) {
  auto s = AtTheMenu();
  s->Must("tap SelfTest/panel/Btn_Health");
  s->Must("wait 1");
  Shot(*s, "questionnaire-entry.png");
  s->Must("tap EyeHealth/panel/Btn_Start");
  s->Must("wait 1");
  Shot(*s, "questionnaire-q1.png");
  // Rested, normal colour vision ("牛", "5", "26"), the dial even for both eyes.
  std::vector<int> rested(17, 0);
  rested.insert(rested.end(), {0, 1, 2, 0, 0});
  AnswerQuestions(*s, rested);
  s->Must("expect-text **/GameOver/panel/Text_Tips 存在视疲劳症状较轻");
  Shot(*s, "questionnaire-result-rested.png");
  s->Must("tap **/GameOver/panel/Btn_Test");
  s->Must("wait 1");
  // Tired ("经常" throughout and the coarse figures), a deutan ("鹿", "5", "2"), the right eye
  // sees one line darker, the left only the black mark.
  std::vector<int> tired{1, 1};
  for (int i = 0; i < 15; ++i) tired.push_back(2);
  tired.insert(tired.end(), {1, 1, 1, 1, 2});
  AnswerQuestions(*s, tired);
  s->Must("expect-text **/GameOver/panel/Text_Tips 存在视疲劳症状严重,红绿色盲,左眼近视,右眼散光");
  Shot(*s, "questionnaire-result-tired.png");
  s->Must("tap **/GameOver/panel/Btn_More");
  ExpectAtTheMenu(*s, "EyeHealth");
  EXPECT_EQ(s->Finish(), 0) << s->Errors();
}

// ---- Astigmatism --------------------------------------------------------------------------------

void AnswerDial(ProgramSession& s, int left, int right) {
  EXPECT_EQ(s.Must("get AstigmatismTest/panel").at("controllers").value("step", std::string()),
            "intro");
  s.Must("tap AstigmatismTest/panel/Btn_Start");
  s.Must("wait 0.2");
  s.Must("tap AstigmatismTest/panel/Lst_Button/#" + std::to_string(left));
  s.Must("wait 0.2");
  s.Must("tap AstigmatismTest/panel/Btn_Next");
  s.Must("wait 0.2");
  s.Must("tap AstigmatismTest/panel/Lst_Button/#" + std::to_string(right));
  s.Must("wait 1");
}

TEST_F(SelfTestsProgram, AstigmatismEvenDialAndOneDarkerDirection) {
  auto s = AtTheMenu();
  s->Must("tap SelfTest/panel/Btn_Astigmatism");
  s->Must("wait 1");
  Shot(*s, "astigmatism-intro.png");
  AnswerDial(*s, 0, 0);
  EXPECT_EQ(Page(*s, "**/GameOver/panel"), "none");
  Shot(*s, "astigmatism-result-none.png");
  const struct {
    int left, right;
    const char* page;
  } cases[] = {{1, 1, "both"}, {1, 2, "left"}, {0, 1, "right"}};
  for (const auto& c : cases) {
    s->Must("tap **/GameOver/panel/Btn_Test");
    s->Must("wait 1");
    AnswerDial(*s, c.left, c.right);
    EXPECT_EQ(Page(*s, "**/GameOver/panel"), c.page);
    Shot(*s, std::string("astigmatism-result-") + c.page + ".png");
  }
  s->Must("tap **/GameOver/panel/Btn_More");
  ExpectAtTheMenu(*s, "AstigmatismTest");
  EXPECT_EQ(s->Finish(), 0) << s->Errors();
}

}  // namespace
