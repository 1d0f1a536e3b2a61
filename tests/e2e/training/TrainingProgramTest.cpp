// The training plans through the real program, headless, one command at a time: the hall's
// "视频训练" opens the carousel, a swipe turns it and the centred card is full size, an entry opens
// its sub-list, the Shuttle game is played to its end by clicking 1..n read off the scene, a
// Postpone variant and the Training game are answered from the E's rotation, the two training
// menus open their items, and the completion records and bests are read back from the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ProgramSession.h"
#include "data/SaveData.h"
#include "data/UserTestInfoMod.h"
#include "engine/PlayerPrefs.h"
#include "engine/SqlitePlayerPrefs.h"
#include "training/PostponeRun.h"
#include "ui/Tools/GetTime.h"

namespace fs = std::filesystem;
using e2e::ProgramSession;
using nlohmann::json;

namespace {

class TrainingPlans : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("ovisel-training-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    engine::PlayerPrefs::Use(nullptr);
    if (!HasFailure()) fs::remove_all(dir_);
  }

  std::unique_ptr<ProgramSession> Start(const std::string& size = "1920x1080",
                                        const std::string& screen = "Hall") {
    auto s = std::make_unique<ProgramSession>(
        OVISEL_PROGRAM,
        std::vector<std::string>{"--headless", "--data", (dir_ / "data").string(), "--seed", "11",
                                 "--script", "-"},
        std::vector<std::string>{"XDG_DATA_HOME=" + (dir_ / "xdg").string()});
    s->Must("size " + size);
    s->Must("wait 2");
    s->Must("open " + screen);
    s->Must("wait 1");
    return s;
  }
  void Shot(ProgramSession& s, const std::string& name) {
    fs::create_directories(OVISEL_SHOT_DIR);
    s.Must("shot " + (fs::path(OVISEL_SHOT_DIR) / name).string());
  }
  // The program's store, opened after it has ended.
  void OpenStore() {
    engine::PlayerPrefs::Use(
        std::make_shared<engine::SqlitePlayerPrefs>((dir_ / "data" / "prefs.sqlite").string()));
  }
  static std::vector<std::int32_t> DoneToday() {
    const std::int64_t today = ui::GetTime::GetTodayTimeStamp(true);
    for (const auto& day : data::UserTestInfoMod::GetUserTestInfo(0).list)
      if (day.time == today) return day.completeList;
    return {};
  }

  fs::path dir_;
};

// Long simulated waits in steps, each answered well within the session's reply time.
void Wait(ProgramSession& s, int seconds) {
  for (int left = seconds; left > 0; left -= 20)
    s.Must("wait " + std::to_string(std::min(left, 20)));
}

// Whether the view of `screen` holds a child panel named `panel`.
bool HasPanel(ProgramSession& s, const std::string& screen, const std::string& panel) {
  const json tree = s.Must("tree " + screen);
  for (const json& child : tree["children"])
    if (child.value("name", std::string()) == panel) return true;
  return false;
}

std::string Shown(ProgramSession& s, const std::string& path) {
  return s.Must("get " + path).value("shown", std::string());
}

// The carousel's cards on screen and the one nearest the middle.
struct Card {
  int child;
  std::string index;  // the entry the card shows
  double scale;
  double rotationY;
};
std::vector<Card> Cards(ProgramSession& s, int* centred) {
  const json list = s.Must("get Video/panel/Lst_JS");
  const double middle = list.value("scrollX", 0.0) + list.value("width", 0.0) / 2;
  const json tree = s.Must("tree Video/panel/Lst_JS");
  std::vector<Card> cards;
  double best = 1e9;
  for (std::size_t k = 0; k < tree["children"].size(); ++k) {
    const json& c = tree["children"][k];
    cards.push_back({static_cast<int>(k), c.value("text", std::string()), c.value("scaleX", 0.0),
                     c.value("rotationY", 0.0)});
    const double d = std::fabs(middle - (c.value("x", 0.0) + c.value("width", 0.0) / 2));
    if (d < best) {
      best = d;
      *centred = static_cast<int>(k);
    }
  }
  return cards;
}

// A swipe toward the opening of the E whose rotation (degrees) is given.
std::string SwipeFor(double rotation) {
  static const char* way[] = {"right", "down", "left", "up"};
  return std::string("swipe ") + way[static_cast<int>(std::lround(rotation / 90)) % 4] + " 200";
}

// Clicks one Schulte grid in order, reading each cell's number from the scene; answers the side.
int ClickGrid(ProgramSession& s) {
  const json tree = s.Must("tree **/Gameing/panel/Lst_Box");
  std::map<int, int> where;
  for (std::size_t k = 0; k < tree["children"].size(); ++k)
    where[std::stoi(tree["children"][k].value("text", std::string("0")))] = static_cast<int>(k);
  for (const auto& [number, child] : where)
    s.Must("tap **/Gameing/panel/Lst_Box/#" + std::to_string(child));
  return static_cast<int>(std::lround(std::sqrt(static_cast<double>(where.size()))));
}

TEST_F(TrainingPlans, CarouselSubListAndShuttlePlayedToTheEnd) {
  {
    auto s = Start();
    // The hall's "视频训练" card and its button.
    s->Must("expect-visible Hall/panel/Btn_Videos");
    s->Must("tap Hall/panel/Btn_Videos");
    s->Must("wait 1");
    int centred = -1;
    auto cards = Cards(*s, &centred);
    ASSERT_GE(centred, 0);
    EXPECT_EQ(cards[centred].index, "0");
    EXPECT_NEAR(cards[centred].scale, 1, 1e-3);
    EXPECT_EQ(cards[centred].rotationY, 0);
    for (const Card& c : cards) {
      if (c.child == centred) continue;
      EXPECT_NEAR(c.scale, 0.76, 1e-3);
      EXPECT_GE(std::fabs(c.rotationY), 30);
    }
    Shot(*s, "01-catalogue.png");
    // A swipe turns it by one card: the next entry settles in the middle at full size.
    s->Must("swipe left 300");
    s->Must("wait 1");
    cards = Cards(*s, &centred);
    EXPECT_EQ(cards[centred].index, "1");
    EXPECT_NEAR(cards[centred].scale, 1, 1e-3);
    Shot(*s, "02-catalogue-turned.png");
    s->Must("swipe right 300");
    s->Must("wait 1");
    cards = Cards(*s, &centred);
    ASSERT_EQ(cards[centred].index, "0");
    // The first entry's sub-list: its first card is the Shuttle game.
    s->Must("tap Video/panel/Lst_JS/#" + std::to_string(centred));
    s->Must("wait 1");
    EXPECT_EQ(Shown(*s, "**/ChildPanel/panel/Text_Title"), "不近视挑战");
    Shot(*s, "03-childpanel.png");
    s->Must("tap **/ChildPanel/panel/Lst_Child/#0");
    s->Must("wait 1");
    s->Must("expect-visible **/Shuttle/panel/Btn_Start");
    Shot(*s, "04-shuttle-intro.png");
    s->Must("tap **/Shuttle/panel/Btn_Start");
    s->Must("wait 1");
    // All 23 grids, 3x3 up to 9x9, clicked in order.
    std::vector<int> sides;
    for (int grid = 0; grid < 23; ++grid) {
      if (grid == 6) Shot(*s, "05-shuttle-9x9.png");
      sides.push_back(ClickGrid(*s));
    }
    EXPECT_EQ(sides.front(), 3);
    EXPECT_EQ(sides[6], 9);
    EXPECT_EQ(sides.back(), 9);
    s->Must("wait 0.6");
    s->Must("expect-visible **/GameOver/panel/Btn_Skip");
    EXPECT_EQ(s->Must("get **/GameOver/panel").value("controllers", json::object())["grades"], "0");
    Shot(*s, "06-shuttle-result.png");
    // One plan item: the countdown closes the result and the sub-list is back.
    s->Must("wait 6");
    s->Must("expect-visible **/ChildPanel/panel/Lst_Child");
    s->Must("tap **/ChildPanel/panel/btn_close");
    s->Must("wait 1");
    s->Must("tap Video/panel/btn_close");
    s->Must("wait 1");
    s->Must("expect-visible Hall/panel/Btn_Videos");
    EXPECT_EQ(s->Finish(), 0) << s->Errors();
  }
  OpenStore();
  EXPECT_EQ(DoneToday(), std::vector<std::int32_t>{101});
  EXPECT_EQ(data::SaveData::GetVal<std::int32_t>("Shuttle.GameOver.level"), 23);
}

TEST_F(TrainingPlans, PostponeAnsweredFromTheERotation) {
  {
    // A small window: three minutes of frames are drawn.
    auto s = Start("960x540");
    s->Must("tap Hall/panel/Btn_Videos");
    s->Must("wait 1");
    s->Must("swipe left 300");
    s->Must("wait 1");
    int centred = -1;
    auto cards = Cards(*s, &centred);
    ASSERT_EQ(cards[centred].index, "1");
    s->Must("tap Video/panel/Lst_JS/#" + std::to_string(centred));
    s->Must("wait 1");
    EXPECT_EQ(Shown(*s, "**/ChildPanel/panel/Text_Title"), "提升视力");
    // The jumping E (Postpone1): ten right answers read off its rotation.
    s->Must("tap **/ChildPanel/panel/Lst_Child/#0");
    s->Must("wait 1");
    s->Must("expect-visible **/Postpone/panel/Img_E");
    Shot(*s, "07-postpone.png");
    for (int i = 0; i < 10; ++i) {
      const double rotation = s->Must("get **/Postpone/panel/Img_E").value("rotation", 0.0);
      s->Must(SwipeFor(rotation));
      s->Must("wait 0.2");
    }
    EXPECT_EQ(Shown(*s, "**/Postpone/panel/Text_Tips"), "答对 10 次  答错 0 次");
    Wait(*s, 182);
    s->Must("expect-visible **/GameOver/panel/Text_Fraction");
    // 10 right: score 34, "B-".
    EXPECT_EQ(s->Must("get **/GameOver/panel/Text_Fraction").value("text", std::string()), "B-");
    EXPECT_EQ(s->Must("get **/GameOver/panel/Text_Range").value("text", std::string()), "4.1-4.3");
    Shot(*s, "08-postpone-result.png");
    // Leaving asks; a confirmed quit returns to the sub-list.
    s->Must("tap **/GameOver/panel/Btn_Exit");
    s->Must("wait 1");
    s->Must("tap **/Tips/panel/Btn_Ok");
    s->Must("wait 1");
    s->Must("expect-visible **/ChildPanel/panel/Lst_Child");
    EXPECT_EQ(s->Finish(), 0) << s->Errors();
  }
  OpenStore();
  EXPECT_EQ(DoneToday(), std::vector<std::int32_t>{201});
  EXPECT_EQ(data::SaveData::GetVal<std::int32_t>(training::PostponeRun::keyFractionLst[1]), 34);
  EXPECT_FALSE(data::SaveData::HasKey(training::PostponeRun::keyFractionLst[0]));
}

TEST_F(TrainingPlans, TrainingFromTheGameMenuAnsweredFromTheERotation) {
  auto s = Start();
  s->Must("tap Hall/panel/Btn_Game");
  s->Must("wait 1");
  s->Must("tap Game/panel/Btn_ZB");
  s->Must("wait 1");
  s->Must("expect-visible Training/panel/Btn_Start");
  Shot(*s, "09-training-entry.png");
  s->Must("tap Training/panel/Btn_Start");
  s->Must("wait 1");
  int answers = 0;
  while (!HasPanel(*s, "Training", "GameOver") && answers < 80) {
    const double rotation = s->Must("get **/Gameing/panel/Img_E").value("rotation", 0.0);
    if (answers == 40) Shot(*s, "10-training-stage3.png");
    s->Must(SwipeFor(rotation));
    s->Must("wait 0.1");
    ++answers;
  }
  EXPECT_EQ(answers, 68);
  s->Must("wait 0.6");
  EXPECT_EQ(Shown(*s, "**/GameOver/panel/Text_Fraction"), "本次得分：225分");
  EXPECT_EQ(s->Must("get **/GameOver/panel/Ld_Level").value("icon", std::string()),
            "ui://Game/game_test_lv5");
  Shot(*s, "11-training-result.png");
  s->Must("tap **/GameOver/panel/Btn_More");
  s->Must("wait 1");
  s->Must("expect-visible Game/panel/Btn_ZB");
  s->Must("tap Game/panel/Btn_ZB");
  s->Must("wait 1");
  EXPECT_EQ(Shown(*s, "Training/panel/Text_Fraction"), "最好成绩：225分");
  EXPECT_EQ(s->Finish(), 0) << s->Errors();
}

TEST_F(TrainingPlans, TheTwoTrainingMenusOpenTheirItems) {
  struct Case {
    const char* screen;
    const char* opens;
  } cases[] = {{"NotMyopiaChallenge", "**/Shuttle/panel/Btn_Start"},
               {"ImproveEyesight", "**/Postpone/panel/Img_E"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    auto s = Start("1920x1080", c.screen);
    const json list = s->Must(std::string("get ") + c.screen + "/panel/Lst_Child");
    EXPECT_GE(list.value("itemCount", 0), 4);
    Shot(*s, std::string("12-") + c.screen + ".png");
    s->Must(std::string("tap ") + c.screen + "/panel/Lst_Child/#0");
    s->Must("wait 1");
    s->Must(std::string("expect-visible ") + c.opens);
    EXPECT_EQ(s->Finish(), 0) << s->Errors();
  }
}

TEST_F(TrainingPlans, EveryScreenAtASmallerWindow) {
  auto s = Start("1280x720");
  s->Must("tap Hall/panel/Btn_Videos");
  s->Must("wait 1");
  Shot(*s, "720-catalogue.png");
  int centred = -1;
  Cards(*s, &centred);
  s->Must("tap Video/panel/Lst_JS/#" + std::to_string(centred));
  s->Must("wait 1");
  Shot(*s, "720-childpanel.png");
  s->Must("tap **/ChildPanel/panel/Lst_Child/#0");
  s->Must("wait 1");
  s->Must("tap **/Shuttle/panel/Btn_Start");
  s->Must("wait 1");
  Shot(*s, "720-shuttle.png");
  s->Must("tap **/Gameing/panel/btn_close");
  s->Must("wait 1");
  Shot(*s, "720-tips.png");
  s->Must("tap **/Tips/panel/Btn_Ok");
  s->Must("wait 1");
  s->Must("expect-visible **/ChildPanel/panel/Lst_Child");
  EXPECT_EQ(s->Finish(), 0) << s->Errors();
}

}  // namespace
