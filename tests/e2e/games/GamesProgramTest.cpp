// The three grid games played through the real program, headless, one command at a time: from
// the hall to the game menu, a perfect run read off the scene, a wrong answer, a time-out, the
// result screen, play again, back to the menu, and the best result shown again after a restart.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ProgramSession.h"

namespace fs = std::filesystem;
using e2e::ProgramSession;
using nlohmann::json;

namespace {

class Games : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("ovisel-games-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // A fresh program on the test's data folder, at the hall.
  std::unique_ptr<ProgramSession> Start(const std::string& size = "1920x1080") {
    auto s = std::make_unique<ProgramSession>(
        OVISEL_PROGRAM,
        std::vector<std::string>{"--headless", "--data", (dir_ / "data").string(), "--seed", "7",
                                 "--script", "-"},
        std::vector<std::string>{"XDG_DATA_HOME=" + (dir_ / "xdg").string()});
    s->Must("size " + size);
    s->Must("wait 2");
    s->Must("open Hall");
    s->Must("wait 1");
    return s;
  }

  // Hall -> game menu -> the entry screen of `screen` through the menu button `button`.
  void OpenGame(ProgramSession& s, const std::string& button, const std::string& screen) {
    s.Must("tap Hall/panel/Btn_Game");
    s.Must("wait 1");
    s.Must("expect-visible Game/panel/" + button);
    s.Must("tap Game/panel/" + button);
    s.Must("wait 1");
    s.Must("expect-visible " + screen + "/panel/Btn_Start");
  }

  std::string Shot(ProgramSession& s, const std::string& name) {
    const std::string path = (fs::path(OVISEL_SHOT_DIR) / name).string();
    fs::create_directories(OVISEL_SHOT_DIR);
    s.Must("shot " + path);
    return path;
  }

  fs::path dir_;
};

// The cells of the grid on screen, with the field that tells them apart.
std::vector<std::string> Cells(ProgramSession& s, const std::string& child,
                               const std::string& field) {
  const json list = s.Must("get **/Gameing/panel/Lst_Box");
  std::vector<std::string> values;
  const int n = list.value("itemCount", 0);
  for (int k = 0; k < n; ++k) {
    const json cell = s.Must("get **/Gameing/panel/Lst_Box/#" + std::to_string(k) + "/" + child);
    values.push_back(cell.value(field, std::string()));
  }
  return values;
}

// The one cell whose value no other cell shares, or -1.
int OddOne(const std::vector<std::string>& values) {
  std::map<std::string, int> count;
  for (const auto& v : values) ++count[v];
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (values.size() > 1 && count[values[k]] == 1) return static_cast<int>(k);
  }
  return -1;
}

std::string Text(ProgramSession& s, const std::string& path) {
  return s.Must("get " + path).value("shown", std::string());
}

void TapCell(ProgramSession& s, int k) {
  s.Must("tap **/Gameing/panel/Lst_Box/#" + std::to_string(k));
}

// Plays `rounds` perfect rounds of a find-the-odd-cell game and answers the grid sizes seen.
std::vector<int> PlayPerfect(ProgramSession& s, int rounds, const std::string& child,
                             const std::string& field) {
  std::vector<int> sizes;
  for (int r = 0; r < rounds; ++r) {
    const auto values = Cells(s, child, field);
    const int odd = OddOne(values);
    EXPECT_GE(odd, 0) << "round " << r << ": no odd cell";
    if (odd < 0) break;
    sizes.push_back(static_cast<int>(values.size()));
    TapCell(s, odd);
    s.Must("wait 0.1");
  }
  return sizes;
}

TEST_F(Games, ColorTestFromTheHallWithBestResultAfterARestart) {
  {
    auto s = Start();
    OpenGame(*s, "Btn_SK", "ColorTest");
    Shot(*s, "color-entry-1920.png");
    s->Must("tap ColorTest/panel/Btn_Start");
    s->Must("wait 1");
    const auto sizes = PlayPerfect(*s, 10, "icon", "fill");
    // Three rounds of 2 x 2, three of 4 x 2, three of 5 x 3, then 7 x 3.
    EXPECT_EQ(sizes, (std::vector<int>{4, 4, 4, 8, 8, 8, 15, 15, 15, 21}));
    EXPECT_EQ(Text(*s, "**/Gameing/panel/Text_Level"), "已找到 10 块");
    Shot(*s, "color-play-1920.png");
    // A wrong cell ends the run.
    const int odd = OddOne(Cells(*s, "icon", "fill"));
    TapCell(*s, odd == 0 ? 1 : 0);
    s->Must("wait 1");
    EXPECT_EQ(Text(*s, "**/GameOver/panel/Text_NowLevel"), "本次找到 10 块");
    EXPECT_EQ(Text(*s, "**/GameOver/panel/Text_LastLevel"), "最好成绩：10 块");
    EXPECT_EQ(Text(*s, "**/GameOver/panel/Text_Tips"), "你的颜色辨别能力不错哦,注意保持.");
    EXPECT_EQ(s->Must("get **/GameOver/panel/Ld_Level").value("icon", ""),
              "ui://Game/game_test_lv3");
    Shot(*s, "color-result-1920.png");
    // Play again, and let the time run out: 30 seconds without a pick.
    s->Must("tap **/GameOver/panel/Btn_Test");
    s->Must("wait 1");
    EXPECT_EQ(Text(*s, "**/Gameing/panel/Text_Level"), "已找到 0 块");
    s->Must("wait 28.5");
    s->Must("expect-visible **/Gameing/panel/Lst_Box");
    s->Must("wait 1.5");
    EXPECT_EQ(Text(*s, "**/GameOver/panel/Text_NowLevel"), "本次找到 0 块");
    EXPECT_EQ(Text(*s, "**/GameOver/panel/Text_LastLevel"), "最好成绩：10 块");
    // Back to the menu.
    s->Must("tap **/GameOver/panel/Btn_More");
    s->Must("wait 1");
    s->Must("expect-visible Game/panel/Btn_SK");
    EXPECT_EQ(s->Finish(), 0) << s->Errors();
  }
  auto s = Start();
  OpenGame(*s, "Btn_SK", "ColorTest");
  EXPECT_EQ(Text(*s, "ColorTest/panel/Text_Level"), "最好成绩：找到 10 块");
  EXPECT_EQ(s->Finish(), 0) << s->Errors();
}

// The pixels of a cell's centre in a screenshot.
struct Pixel {
  int r = 0, g = 0, b = 0;
};
Pixel PixelAt(const std::string& png, double x, double y) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  Pixel p;
  if (!loaded) {
    ADD_FAILURE() << "cannot read " << png;
    return p;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<int>(y) * s->pitch;
  const Uint8* px = row + static_cast<int>(x) * 4;
  p = {px[0], px[1], px[2]};
  SDL_FreeSurface(s);
  return p;
}

// Every round on screen, read from the drawn pixels of the odd cell against a normal one: each
// channel differs by the round's full difference d (within the rounding to 255 steps). From round
// 30 on d stays 1/160, never 0; and a channel never loses part of d to clipping at 0 or 1.
TEST_F(Games, ColorTestShowsTheFullDifferenceOnScreenEveryRound) {
  auto s = Start();
  OpenGame(*s, "Btn_SK", "ColorTest");
  s->Must("tap ColorTest/panel/Btn_Start");
  s->Must("wait 1");
  int clippedWithoutTheMend = 0;
  for (int level = 0; level <= 33; ++level) {
    const auto values = Cells(*s, "icon", "fill");
    const int odd = OddOne(values);
    ASSERT_GE(odd, 0) << "level " << level << ": the odd cell looks like the others";
    const int normal = odd == 0 ? 1 : 0;
    const std::string png = Shot(*s, "color-level" + std::to_string(level) + ".png");
    auto centre = [&](int k) {
      const json g = s->Must("get **/Gameing/panel/Lst_Box/#" + std::to_string(k))["global"];
      return std::pair<double, double>{g["x"].get<double>() + g["width"].get<double>() / 2,
                                       g["y"].get<double>() + g["height"].get<double>() / 2};
    };
    const auto [ox, oy] = centre(odd);
    const auto [nx, ny] = centre(normal);
    const Pixel a = PixelAt(png, ox, oy), b = PixelAt(png, nx, ny);
    const double d = (level < 30 ? 31 - level : 1) / 160.0 * 255.0;
    for (const auto& [ca, cb] : {std::pair{a.r, b.r}, std::pair{a.g, b.g}, std::pair{a.b, b.b}}) {
      EXPECT_NEAR(std::abs(ca - cb), d, 1.0) << "level " << level << ": " << ca << " vs " << cb;
      // Where the normal cell is this close to black or white, one of the two directions would
      // have been clipped.
      if (cb < d || cb > 255 - d) ++clippedWithoutTheMend;
    }
    TapCell(*s, odd);
    s->Must("wait 0.1");
  }
  // The run met channels near the ends, where the direction matters.
  EXPECT_GT(clippedWithoutTheMend, 0);
  EXPECT_EQ(s->Finish(), 0) << s->Errors();
}

TEST_F(Games, DistinguishTestFirstRoundAllows15SecondsLaterRounds30) {
  auto s = Start();
  OpenGame(*s, "Btn_TZ", "DistinguishTest");
  Shot(*s, "distinguish-entry-1920.png");
  s->Must("tap DistinguishTest/panel/Btn_Start");
  s->Must("wait 1");
  const auto sizes = PlayPerfect(*s, 11, "icon", "icon");
  EXPECT_EQ(sizes, (std::vector<int>{3, 3, 4, 4, 8, 8, 10, 10, 16, 16, 15}));
  Shot(*s, "distinguish-play-1920.png");
  const int odd = OddOne(Cells(*s, "icon", "icon"));
  TapCell(*s, odd == 0 ? 1 : 0);
  s->Must("wait 1");
  EXPECT_EQ(Text(*s, "**/GameOver/panel/Text_NowLevel"), "本次找到 11 个");
  EXPECT_EQ(Text(*s, "**/GameOver/panel/Text_LastLevel"), "最好成绩：11 个");
  Shot(*s, "distinguish-result-1920.png");
  // The first round of a new run ends after 15 seconds.
  s->Must("tap **/GameOver/panel/Btn_Test");
  s->Must("wait 14");
  s->Must("expect-visible **/Gameing/panel/Lst_Box");
  s->Must("wait 1.5");
  EXPECT_EQ(Text(*s, "**/GameOver/panel/Text_NowLevel"), "本次找到 0 个");
  EXPECT_EQ(Text(*s, "**/GameOver/panel/Text_LastLevel"), "最好成绩：11 个");
  // A later round allows 30.
  s->Must("tap **/GameOver/panel/Btn_Test");
  s->Must("wait 1");
  PlayPerfect(*s, 1, "icon", "icon");
  s->Must("wait 28");
  s->Must("expect-visible **/Gameing/panel/Lst_Box");
  s->Must("wait 2.5");
  EXPECT_EQ(Text(*s, "**/GameOver/panel/Text_NowLevel"), "本次找到 1 个");
  s->Must("tap **/GameOver/panel/Btn_More");
  s->Must("wait 1");
  s->Must("expect-visible Game/panel/Btn_TZ");
  s->Must("tap Game/panel/Btn_TZ");
  s->Must("wait 1");
  EXPECT_EQ(Text(*s, "DistinguishTest/panel/Text_Level"), "最好成绩：找到 11 个");
  EXPECT_EQ(s->Finish(), 0) << s->Errors();
}

// Clears the grid on screen pair by pair; answers the number of blocks.
int ClearGrid(ProgramSession& s) {
  const auto values = Cells(s, "icon", "icon");
  std::map<std::string, std::vector<int>> byPicture;
  for (std::size_t k = 0; k < values.size(); ++k) byPicture[values[k]].push_back(k);
  for (const auto& [picture, blocks] : byPicture) {
    EXPECT_EQ(blocks.size(), 2u) << picture;
    if (blocks.size() != 2) return -1;
    TapCell(s, blocks[0]);
    TapCell(s, blocks[1]);
    s.Must("wait 0.5");
  }
  return static_cast<int>(values.size());
}

TEST_F(Games, GaborTestClearsLevelsAndEndsOnlyByTheClock) {
  auto s = Start();
  OpenGame(*s, "Btn_SB", "GaborTest");
  Shot(*s, "gabor-entry-1920.png");
  s->Must("tap GaborTest/panel/Btn_Start");
  s->Must("wait 1");
  std::vector<int> sizes;
  for (int level = 0; level < 4; ++level) sizes.push_back(ClearGrid(*s));
  EXPECT_EQ(sizes, (std::vector<int>{4, 4, 4, 6}));
  EXPECT_EQ(Text(*s, "**/Gameing/panel/Text_Level"), "已过 4 关");
  // A wrong pair costs nothing but time: both are deselected and stay.
  const auto values = Cells(*s, "icon", "icon");
  int other = 1;
  while (values[other] == values[0]) ++other;
  TapCell(*s, 0);
  EXPECT_EQ(s->Must("get **/Gameing/panel/Lst_Box/#0").value("selected", false), true);
  TapCell(*s, other);
  s->Must("wait 0.5");
  EXPECT_EQ(s->Must("get **/Gameing/panel/Lst_Box/#0").value("selected", true), false);
  EXPECT_EQ(s->Must("get **/Gameing/panel/Lst_Box").value("itemCount", 0), 6);
  Shot(*s, "gabor-play-1920.png");
  // The clock ends the run: 30 seconds for the level.
  s->Must("wait 30");
  EXPECT_EQ(Text(*s, "**/GameOver/panel/Text_NowLevel"), "本次过了 4 关");
  EXPECT_EQ(Text(*s, "**/GameOver/panel/Text_LastLevel"), "最好成绩：4 关");
  Shot(*s, "gabor-result-1920.png");
  s->Must("tap **/GameOver/panel/Btn_More");
  s->Must("wait 1");
  s->Must("expect-visible Game/panel/Btn_SB");
  EXPECT_EQ(s->Finish(), 0) << s->Errors();
}

TEST_F(Games, TheLetterAndGaborBestsAreShownAfterARestart) {
  {
    auto s = Start();
    OpenGame(*s, "Btn_TZ", "DistinguishTest");
    s->Must("tap DistinguishTest/panel/Btn_Start");
    s->Must("wait 1");
    PlayPerfect(*s, 2, "icon", "icon");
    const int odd = OddOne(Cells(*s, "icon", "icon"));
    TapCell(*s, odd == 0 ? 1 : 0);
    s->Must("wait 1");
    EXPECT_EQ(Text(*s, "**/GameOver/panel/Text_NowLevel"), "本次找到 2 个");
    s->Must("tap **/GameOver/panel/Btn_More");
    s->Must("wait 1");
    s->Must("tap Game/panel/Btn_SB");
    s->Must("wait 1");
    s->Must("tap GaborTest/panel/Btn_Start");
    s->Must("wait 1");
    EXPECT_EQ(ClearGrid(*s), 4);
    s->Must("wait 31");
    EXPECT_EQ(Text(*s, "**/GameOver/panel/Text_NowLevel"), "本次过了 1 关");
    EXPECT_EQ(s->Finish(), 0) << s->Errors();
  }
  auto s = Start();
  OpenGame(*s, "Btn_TZ", "DistinguishTest");
  EXPECT_EQ(Text(*s, "DistinguishTest/panel/Text_Level"), "最好成绩：找到 2 个");
  s->Must("tap DistinguishTest/panel/btn_close");
  s->Must("wait 1");
  s->Must("tap Game/panel/Btn_SB");
  s->Must("wait 1");
  EXPECT_EQ(Text(*s, "GaborTest/panel/Text_Level"), "最好成绩：过了 1 关");
  EXPECT_EQ(s->Finish(), 0) << s->Errors();
}

TEST_F(Games, EveryScreenAt1280x720) {
  auto s = Start("1280x720");
  s->Must("tap Hall/panel/Btn_Game");
  s->Must("wait 1");
  Shot(*s, "menu-1280.png");
  const std::pair<const char*, const char*> games[] = {
      {"Btn_SK", "ColorTest"}, {"Btn_TZ", "DistinguishTest"}, {"Btn_SB", "GaborTest"}};
  for (const auto& [button, screen] : games) {
    s->Must(std::string("tap Game/panel/") + button);
    s->Must("wait 1");
    Shot(*s, std::string(screen) + "-entry-1280.png");
    s->Must(std::string("tap ") + screen + "/panel/Btn_Start");
    s->Must("wait 1");
    Shot(*s, std::string(screen) + "-play-1280.png");
    s->Must("wait 31");
    Shot(*s, std::string(screen) + "-result-1280.png");
    s->Must("tap **/GameOver/panel/Btn_More");
    s->Must("wait 1");
  }
  EXPECT_EQ(s->Finish(), 0) << s->Errors();
}

}  // namespace
