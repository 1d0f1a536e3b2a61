// The program in headset and TV-box mode, driven by the scenarios of this folder: what the
// scene reports, where the focus frame stands, and the parallax measured in the headset's
// screenshot against the one the eye distance and the interface's depth give.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Subprocess.h"
#include "vr/VRScene.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class VrProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("ovisel-e2e-vr-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Plays a scenario of this folder with its shots in the test's folder (and SIZE, when given,
  // replaced by `size`); the JSON lines it answered, in order.
  std::vector<json> Play(const std::string& name, const std::string& size = "") {
    std::ifstream in(fs::path(OVISEL_VR_SCENARIO_DIR) / name);
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    for (size_t at; (at = script.find("SHOTS")) != std::string::npos;)
      script.replace(at, 5, dir_.string());
    for (size_t at; !size.empty() && (at = script.find("SIZE")) != std::string::npos;)
      script.replace(at, 4, size);
    std::ofstream(dir_ / name) << script;
    e2e::ProgramRun r = e2e::RunProgram(
        OVISEL_PROGRAM,
        {"--headless", "--data", (dir_ / "data").string(), "--script", (dir_ / name).string()}, "",
        {"XDG_DATA_HOME=" + (dir_ / "xdg").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<json> out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && (line[0] == '{' || line[0] == '[')) out.push_back(json::parse(line));
    return out;
  }
  fs::path dir_;
};

// Rows of a screenshot as 0xRRGGBB.
struct Picture {
  int w = 0, h = 0;
  std::vector<Uint32> px;
  Uint32 At(int x, int y) const { return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF; }
};

Picture Load(const fs::path& file) {
  Picture p;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return p;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  p.w = s->w;
  p.h = s->h;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    p.px.insert(p.px.end(), row, row + s->w);
  }
  SDL_FreeSurface(s);
  return p;
}

double ColourDistance(Uint32 a, Uint32 b) {
  auto ch = [](Uint32 c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  return std::abs(ch(a, 16) - ch(b, 16)) + std::abs(ch(a, 8) - ch(b, 8)) +
         std::abs(ch(a, 0) - ch(b, 0));
}

// How far right (pixels, with a fraction) the right half's picture of a box [x0, x1) x [y0, y1)
// of the left half stands relative to it, minus half the window: the shift that best lays the
// one over the other.
double MeasuredShift(const Picture& p, int x0, int x1, int y0, int y1) {
  const int half = p.w / 2;
  std::vector<double> cost;
  const int range = 20;
  for (int s = -range; s <= range; ++s) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += ColourDistance(p.At(x, y), p.At(x + half + s, y));
    cost.push_back(sum);
  }
  int best = 0;
  for (int i = 1; i < static_cast<int>(cost.size()); ++i)
    if (cost[i] < cost[best]) best = i;
  double shift = best - range;
  if (best > 0 && best + 1 < static_cast<int>(cost.size())) {
    // The bottom of a parabola through the best three.
    double a = cost[best - 1], b = cost[best], c = cost[best + 1];
    if (a + c - 2 * b > 0) shift += 0.5 * (a - c) / (a + c - 2 * b);
  }
  return shift;
}

TEST_F(VrProgram, AHeadsetShowsTheVrPanelTurnsByDragAndDrawsTheHallWithTheEyesParallax) {
  std::vector<json> r = Play("headset.txt");
  ASSERT_EQ(r.size(), 9u);
  // The sphere and the background swing opposite ways, each within its own distance.
  const double sphere0 = r[0]["localPosition"][0], bg0 = r[1]["localPosition"][0];
  const double sphere1 = r[2]["localPosition"][0], bg1 = r[3]["localPosition"][0];
  EXPECT_NE(sphere0, sphere1);
  EXPECT_NE(bg0, bg1);
  EXPECT_LT((sphere1 - sphere0) * (bg1 - bg0), 0) << "they move in opposite directions";
  for (double x : {sphere0, sphere1}) EXPECT_LE(std::fabs(x), vr::VRScene::sphereX + 1e-3);
  for (double x : {bg0, bg1}) EXPECT_LE(std::fabs(x), vr::VRScene::bgX + 1e-3);
  EXPECT_EQ(r[0]["mesh"]["lit"], true);
  // A drag of 100 pixels to the right turns the view 20 degrees to the left.
  EXPECT_NEAR(r[4]["yaw"].get<double>(), -20, 0.01);
  // Leaving: the hall opens and the demonstration scene is gone; dragging back turns it back.
  EXPECT_EQ(r[5].back(), "Hall");
  EXPECT_TRUE(r[6]["children"].empty());
  EXPECT_NEAR(r[7]["yaw"].get<double>(), 0, 0.01);

  // The hall: both halves, the right eye's picture further left by 2 e f / d.
  Picture hall = Load(dir_ / "headset-hall.png");
  ASSERT_EQ(hall.w, 1920);
  ASSERT_EQ(hall.h, 1080);
  const json& g = r[8]["global"];  // the button as the left eye draws it
  const int x0 = static_cast<int>(g["x"].get<double>()) - 4;
  const int x1 = static_cast<int>(g["x"].get<double>() + g["width"].get<double>()) + 4;
  const int y0 = static_cast<int>(g["y"].get<double>());
  const int y1 = static_cast<int>(g["y"].get<double>() + g["height"].get<double>());
  ASSERT_LT(x1, 960);
  const double measured = MeasuredShift(hall, x0, x1, y0, y1);
  const double expected = -vr::VRScene::ExpectedParallaxPixels(1080);
  EXPECT_NEAR(expected, -6.92, 0.01);
  EXPECT_NEAR(measured, expected, 0.75) << "measured " << measured;
  std::cout << "parallax measured " << measured << " px, expected " << expected << " px\n";
}

TEST_F(VrProgram, ATvBoxMovesTheFocusFrameThroughTheHallAndTheSelfTestMenu) {
  std::vector<json> r = Play("tvbox.txt");
  ASSERT_EQ(r.size(), 11u);
  auto sameRect = [](const json& light, const json& button) {
    for (const char* k : {"x", "y", "width", "height"})
      EXPECT_NEAR(light["global"][k].get<double>(), button["global"][k].get<double>(), 0.5) << k;
  };
  // The frame starts on the hall's first button (the whole first card) and is moved right twice.
  EXPECT_EQ(r[0]["x"], 67.0);
  sameRect(r[1], r[2]);
  EXPECT_EQ(r[2]["name"], "Btn_SelfTest");
  // Return opened the self-test menu, focused on its first test.
  EXPECT_EQ(r[3].back(), "SelfTest");
  sameRect(r[4], r[5]);
  // Up to the close button (one column over five); down and right to the last test; up from
  // column 4 of 5 lands on column 0 of 1 (4 / 5 x 1 = 0.8 rounds to 1, held to the row's end).
  EXPECT_EQ(r[6]["x"], 40.0);
  sameRect(r[7], r[8]);
  EXPECT_EQ(r[8]["name"], "Btn_Astigmatism");
  EXPECT_EQ(r[9]["x"], 40.0);
  // Back leaves the menu for the hall.
  EXPECT_EQ(r[10].back(), "Hall");
  // The frame is drawn around the focused button: its orange edge in the screenshot.
  Picture box = Load(dir_ / "box-hall.png");
  ASSERT_EQ(box.w, 1920);
  const json& b = r[2]["global"];
  const int left = static_cast<int>(std::lround(b["x"].get<double>())) + 2;
  const int middle = static_cast<int>(b["y"].get<double>() + b["height"].get<double>() / 2);
  EXPECT_LT(ColourDistance(box.At(left, middle), 0xFFB020), 40);
}

// Whether the focus frame's orange edge runs down the left side of a component's box
// (window pixels, as `get` reports it): sampled at a quarter, half and three quarters down.
bool FrameAround(const Picture& p, const json& global) {
  const int left = static_cast<int>(std::lround(global["x"].get<double>())) + 2;
  const double top = global["y"].get<double>(), height = global["height"].get<double>();
  for (double at : {0.25, 0.5, 0.75}) {
    const int y = static_cast<int>(top + height * at);
    if (left < 0 || left >= p.w || y < 0 || y >= p.h) return false;
    if (ColourDistance(p.At(left, y), 0xFFB020) > 40) return false;
  }
  return true;
}

// The `focused` answers of a run (each taken just before a screenshot).
std::vector<json> FocusedAnswers(const std::vector<json>& r) {
  std::vector<json> focused;
  for (const json& line : r)
    if (line.is_object() && line.contains("path")) focused.push_back(line);
  return focused;
}

TEST_F(VrProgram, OnATvBoxTheRemoteAloneWalksThroughEveryScreen) {
  // The scenario checks the focus at every step (expect-field ... remoteFocus true) and fails
  // the run at the first that is wrong; `focused` answers before each screenshot.
  std::vector<json> r = Play("tvbox-screens.txt");
  struct Shot {
    const char* file;
    const char* focused;
  };
  const Shot shots[] = {
      {"box-game.png", "DistinguishTest/Gameing/panel/Lst_Box/ABCBlock"},
      {"box-lessons.png", "ChildPanel/panel/Lst_Child/ChildInfo"},
      {"box-signout.png", "Tips/panel/Btn_Ok"},
      {"box-keyboard.png", "OnScreenKeyboard/Key_完成"},
      {"box-date.png", "VisionFile/AddVisionUser/Date/panel/Month"},
      {"box-records.png", "Setting/VisionUserTestInfo/panel/Btn_Test"},
      {"box-article.png", "Eyes/panel/Btn_Video"},
      {"box-question.png", "EyeHealth/Gameing/panel/Lst_Button/Button_Img_Tex"},
      {"box-distance.png", "VisionTest/SelectType/Glasses/OtherSetting/panel/Btn_Calibrate"},
      {"box-result.png",
       "VisionTest/SelectType/Glasses/OtherSetting/Testing/TestOver/panel/Btn_Again"},
  };
  std::vector<json> focused = FocusedAnswers(r);
  ASSERT_EQ(focused.size(), std::size(shots));
  for (std::size_t i = 0; i < std::size(shots); ++i) {
    SCOPED_TRACE(shots[i].file);
    EXPECT_EQ(focused[i]["path"], shots[i].focused);
    Picture shot = Load(dir_ / shots[i].file);
    ASSERT_EQ(shot.w, 1920);
    EXPECT_TRUE(FrameAround(shot, focused[i]["global"]));
  }
  // Back out of everything: the hall is open again.
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.back().back(), "Hall");
}

TEST_F(VrProgram, OnATvBoxTheFrameStandsOnTheFocusAtOtherWindowSizes) {
  for (const char* size : {"1280x720", "2400x1080"}) {
    SCOPED_TRACE(size);
    std::vector<json> focused = FocusedAnswers(Play("tvbox-sizes.txt", size));
    const char* shots[] = {"sizes-setting.png", "sizes-signout.png", "sizes-game.png"};
    ASSERT_EQ(focused.size(), std::size(shots));
    EXPECT_EQ(focused[0]["path"], "Setting/panel/Btn_Account");
    EXPECT_EQ(focused[1]["path"], "Tips/panel/btn_close");
    EXPECT_EQ(focused[2]["path"], "ColorTest/Gameing/panel/Lst_Box/ColorBlock");
    for (std::size_t i = 0; i < std::size(shots); ++i) {
      Picture shot = Load(dir_ / shots[i]);
      ASSERT_EQ(std::to_string(shot.w) + "x" + std::to_string(shot.h), size) << shots[i];
      EXPECT_TRUE(FrameAround(shot, focused[i]["global"])) << shots[i];
    }
  }
}

}  // namespace
