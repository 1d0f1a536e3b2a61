// A whole acuity test end to end, headless, through the scenario driver: the scripted part of the
// road (hall, menu, set-up panels, result, leaving) comes from the scenario files under
// tests/e2e/acuity, the answers are swipes chosen from what `get` reports of Ld_Test's rotation.
// Every panel is photographed into the build tree.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AcuityApp.h"
#include "ServerProcess.h"
#include "account/AccountSettings.h"
#include "account/AccountStartup.h"
#include "account/PrivateAutoCtrl.h"
#include "acuity/E.h"
#include "acuity/SelectTypeCtrl.h"
#include "acuity/TestingCtrl.h"
#include "desktop/GuiScene.h"
#include "desktop/Scenario.h"
#include "desktop/ScenarioDriver.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/CredentialStore.h"
#include "engine/DisplayCalibration.h"
#include "engine/WebRequest.h"
#include "gui/Fonts.h"
#include "gui/GTextField.h"
#include "gui/Renderer.h"
#include "ui/CtrlManager.h"
#include "ui/ToastCtrl.h"

namespace acuity::testing {
namespace {

namespace fs = std::filesystem;

// The scenario driver's host: the booted application in-process on simulated time, the hall
// opened through the registry (the login screen belongs to another part of the program), and
// screenshots drawn by the toolkit's renderer on a software surface.
class HarnessHost : public desktop::DriverHost {
 public:
  HarnessHost() { options_ = WindowOptions(1920, 1080, 96); }
  ~HarnessHost() override {
    app_.reset();
    if (account) {
      engine::CredentialStore::Use(nullptr);
      Http2::AccountSettings::Use({});
    }
  }

  void SetWindowSize(int width, int height) override {
    const double dpi = options_.screenAnswer->at("ydpi").get<double>();
    options_ = WindowOptions(width, height, dpi);
  }
  void SetDpi(double dpi) override {
    options_ = WindowOptions(options_.windowWidth, options_.windowHeight, dpi);
  }
  void SetChannel(long long channel) override {
    options_.channelAnswer =
        nlohmann::ordered_json{{"EventCode", 100}, {"channel", std::to_string(channel)}};
  }
  void SetLocalNow(const desktop::LocalDateTime&) override {}

  void Frame() override {
    if (!app_) {
      Boot();
      return;
    }
    // Real replies arrive between simulated frames.
    if (account) engine::WebRequest::WaitForActivity(2);
    app_->app.Frame();
  }
  void Pointer(double x, double y, bool down) override {
    Ensure();
    auto& input = engine::Runtime::Get().input();
    const float ex = static_cast<float>(x);
    const float ey = static_cast<float>(options_.windowHeight - y);
    if (down == pointerDown_) {
      input.FeedPointerMove(ex, ey);
    } else {
      input.FeedPointer(ex, ey, down);
      pointerDown_ = down;
    }
    app_->app.root().HandlePointer(x, y, down);
  }
  void Key(int code, bool down) override {
    Ensure();
    engine::Runtime::Get().input().FeedKey(code, down);
  }
  void Text(const std::string& utf8) override {
    Ensure();
    engine::Runtime::Get().input().FeedText(utf8);
    app_->app.root().HandleTextInput(utf8);
  }
  bool SavePng(const std::string& file, std::string& error) override {
    Ensure();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, options_.windowWidth, options_.windowHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
      error = SDL_GetError();
      if (surface) SDL_FreeSurface(surface);
      return false;
    }
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    {
      gui::Renderer renderer;
      renderer.Draw(sdl, app_->app.root());
      SDL_RenderPresent(sdl);
      renderer.ClearCache();
    }
    const bool ok = IMG_SavePNG(surface, (shotDir / file).c_str()) == 0;
    if (!ok) error = SDL_GetError();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return ok;
  }
  int WindowWidth() const override { return options_.windowWidth; }
  int WindowHeight() const override { return options_.windowHeight; }
  desktop::SceneQuery& Scene() override {
    Ensure();
    return *scene_;
  }
  bool QuitRequested() const override { return false; }

  AcuityApp& app() { return *app_; }
  fs::path shotDir;
  // When set, start-up runs with the account screens against a real server and the run starts
  // on the login screen; otherwise the hall is opened through the registry with one vision user.
  std::optional<Http2::AccountSettings> account;

 private:
  void Ensure() {
    if (!app_) Boot();
  }
  void Boot() {
    app_ = std::make_unique<AcuityApp>(options_);
    if (account) {
      engine::CredentialStore::Use(std::make_shared<engine::MemoryCredentialStore>());
      engine::Application::SetRecordOnly(true);
      Http2::AccountSettings::Use(*account);
      Http2::AccountStartup::Prepare();
      EXPECT_TRUE(app_->app.BootToInitOver(5, Http2::AccountStartup::MakeSceneObjects));
      engine::WebRequest::SetTransport(nullptr);  // the real client from here on
      TestingCtrl::random = SeededRandom(2024);
    } else {
      app_->Boot(2024);
      app_->SeedUsers(OneUser());
      app_->OpenHall();
    }
    auto root = std::static_pointer_cast<gui::GRoot>(app_->app.root().shared_from_this());
    scene_ = std::make_unique<desktop::GuiScene>(root);
    scene_->screens = [] { return ui::CtrlManager::panelList; };
  }

  testing_support::AppOptions options_;
  std::unique_ptr<AcuityApp> app_;
  std::unique_ptr<desktop::GuiScene> scene_;
  bool pointerDown_ = false;
};

class AcuityScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    host.shotDir = OVISEL_SHOT_DIR;
    fs::create_directories(host.shotDir);
  }

  // Runs one command line; its failure message names the line.
  nlohmann::ordered_json Run(const std::string& line, const std::string& where = "") {
    desktop::ParsedLine parsed = desktop::ParseScenarioLine(line, 0);
    EXPECT_TRUE(parsed.error.empty()) << where << line << ": " << parsed.error;
    if (!parsed.command) return nullptr;
    desktop::CommandResult r = driver.Execute(*parsed.command);
    EXPECT_TRUE(r.ok) << where << line << ": " << r.error;
    return r.result;
  }

  void RunFile(const std::string& name) {
    std::ifstream in(fs::path(OVISEL_SCENARIO_DIR) / name);
    ASSERT_TRUE(in) << "cannot read the scenario " << name;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      desktop::ParsedLine parsed = desktop::ParseScenarioLine(line, n);
      ASSERT_TRUE(parsed.error.empty()) << name << ":" << n << ": " << parsed.error;
      if (!parsed.command) continue;
      desktop::CommandResult r = driver.Execute(*parsed.command);
      ASSERT_TRUE(r.ok) << name << ":" << n << ": " << line << ": " << r.error;
    }
  }

  // Reads the optotype's rotation the way a tester would and swipes the way it opens (or the
  // opposite way for a miss).
  void AnswerByLooking(bool correct) {
    const nlohmann::ordered_json node = Run("get **/Testing/panel/Ld_Test");
    ASSERT_TRUE(node.contains("rotation"));
    const int rotation = static_cast<int>(std::lround(node["rotation"].get<double>())) % 360;
    // 0 right, 90 down, 180 left, 270 up (clockwise on screen).
    const char* ways[] = {"right", "down", "left", "up"};
    const char* opposite[] = {"left", "up", "right", "down"};
    ASSERT_EQ(rotation % 90, 0) << "the E chart turns in right angles";
    const int way = rotation / 90;
    Run(std::string("swipe ") + (correct ? ways[way] : opposite[way]) + " 80");
  }

  // The same with the arrow keys, as a child three metres away answers.
  void AnswerByKey(bool correct) {
    const nlohmann::ordered_json node = Run("get **/Testing/panel/Ld_Test");
    ASSERT_TRUE(node.contains("rotation"));
    const int rotation = static_cast<int>(std::lround(node["rotation"].get<double>())) % 360;
    const char* ways[] = {"right", "down", "left", "up"};
    const char* opposite[] = {"left", "up", "right", "down"};
    ASSERT_EQ(rotation % 90, 0);
    Run(std::string("key ") + (correct ? ways[rotation / 90] : opposite[rotation / 90]));
  }

  std::string TextOf(const std::string& path) {
    const nlohmann::ordered_json node = Run("get " + path);
    return node.contains("text") ? node["text"].get<std::string>() : std::string();
  }

  HarnessHost host;
  desktop::ScenarioDriver driver{host};
};

// From 3 m nobody touches the screen: the arrows answer like the swipes, space is "can't see"
// (and the next page between the eyes), a held arrow answers once, and the hints name the keys.
TEST_F(AcuityScenario, AChildThreeMetresAwayAnswersWithTheKeys) {
  host.shotDir /= "keys";
  fs::create_directories(host.shotDir);
  RunFile("to_testing.txt");
  EXPECT_EQ(TextOf("**/Testing/panel/Text_AnswerTips"),
            "看清开口朝哪边，就按哪边的方向键；看不清就按空格键");
  Run("shot keys-right.png");
  for (int i = 0; i < 9; ++i) AnswerByKey(true);
  // A held arrow is one answer, however many frames it stays down.
  const nlohmann::ordered_json node = Run("get **/Testing/panel/Ld_Test");
  const int rotation = static_cast<int>(std::lround(node["rotation"].get<double>())) % 360;
  const char* ways[] = {"right", "down", "left", "up"};
  Run(std::string("key-down ") + ways[rotation / 90]);
  Run("wait 0.5");
  Run(std::string("key-up ") + ways[rotation / 90]);
  EXPECT_EQ(TextOf("**/Testing/panel/Text_Degree"), "5/1");  // line 10, not beyond
  Run("key space");
  Run("key space");  // right eye: line 10 not seen twice, 4.9
  Run("wait 1");
  Run("expect-visible **/Testing/panel/Btn_Ok");
  Run("key space");  // the left eye starts
  Run("expect-visible **/Testing/panel/Ld_Test");
  for (int i = 0; i < 8; ++i) AnswerByKey(true);
  AnswerByKey(false);
  AnswerByKey(false);
  Run("wait 1");
  Run("expect-text **/TestOver/panel/Text_Right 4.9");
  Run("expect-text **/TestOver/panel/Text_Left 4.7");
}

// At 50 cm the screen is in reach and the hints keep the swipes; the keys answer all the same.
TEST_F(AcuityScenario, AtFiftyCentimetresTheHintsKeepTheSwipes) {
  Run("wait 1");
  Run("tap Hall/panel/Btn_SelfTest");
  Run("wait 1");
  Run("tap SelfTest/panel/Btn_Vision");
  Run("wait 1");
  Run("tap VisionTest/panel/Btn_Test");
  Run("wait 1");
  Run("tap **/SelectType/panel/Btn_Next");
  Run("wait 1");
  Run("tap **/Glasses/panel/Btn_Next");
  Run("wait 1");
  Run("tap **/OtherSetting/panel/Btn_Next");
  Run("wait 1");
  EXPECT_EQ(TextOf("**/Testing/panel/Text_AnswerTips"),
            "看清开口朝哪边，就向哪边滑动屏幕；看不清就点“看不清”");
  Run("key space");
  Run("expect-visible **/Testing/panel/Ld_Test");
  AnswerByKey(true);
  EXPECT_EQ(TextOf("**/Testing/panel/Text_Degree"), "4.1/0.12");
}

TEST_F(AcuityScenario, AFullTestFromTheHallIsStoredAndShown) {
  // Shots of its own: other tests run the same scripts at the same time, into the same names.
  host.shotDir /= "hall";
  fs::create_directories(host.shotDir);
  RunFile("to_testing.txt");
  // Right eye: lines 0 to 9 read, line 10 missed twice: 4.9.
  for (int i = 0; i < 10; ++i) AnswerByLooking(true);
  Run("shot 09-testing-line10.png");
  AnswerByLooking(false);
  AnswerByLooking(false);
  Run("wait 1");
  Run("expect-visible **/Testing/panel/Btn_Ok");
  Run("shot 10-testing-left-intro.png");
  Run("tap **/Testing/panel/Btn_Ok");
  // Left eye: lines 0 to 7 read, line 8 missed twice: 4.7.
  for (int i = 0; i < 8; ++i) AnswerByLooking(true);
  AnswerByLooking(false);
  AnswerByLooking(false);
  RunFile("result_and_back.txt");

  const data::UserInfoLst stored = data::UserInfoMod::userInfoList();
  ASSERT_EQ(stored.users.size(), 1u);
  ASSERT_EQ(stored.users[0].list.size(), 1u);
  const data::UserTest& t = stored.users[0].list[0];
  EXPECT_EQ(t.right, 9);
  EXPECT_EQ(t.left, 7);
  EXPECT_EQ(t.eyes, 8);
  EXPECT_EQ(t.distance, "3m");
  EXPECT_TRUE(t.glasses);
  EXPECT_EQ(t.tips, "左眼视力较差,请注意");
  for (const char* shot : {"01-hall.png", "08-testing-right.png", "11-result.png"})
    EXPECT_GT(fs::file_size(host.shotDir / shot), 1000u) << shot;
}

TEST_F(AcuityScenario, TestingAgainReturnsToAnEntryScreenShowingTheNewResult) {
  RunFile("to_testing.txt");
  for (int i = 0; i < 10; ++i) AnswerByLooking(true);
  AnswerByLooking(false);
  AnswerByLooking(false);
  Run("wait 1");
  Run("tap **/Testing/panel/Btn_Ok");
  for (int i = 0; i < 8; ++i) AnswerByLooking(true);
  AnswerByLooking(false);
  AnswerByLooking(false);
  RunFile("again.txt");
}

// After each counted answer a tick or a cross shows beside the optotype for a moment, with the
// answer sound; the procedure goes on as before (the counts and the next line do not wait).
TEST_F(AcuityScenario, EachAnswerIsMarkedWithATickOrACrossAndASound) {
  auto audio = std::make_shared<engine::SilentAudio>();
  engine::Audio::Use(audio);
  RunFile("to_testing.txt");
  nlohmann::ordered_json mark = Run("get **/Testing/panel/Ld_Answer");
  EXPECT_EQ(mark["visible"], false) << "no mark before the first answer";
  struct Step {
    bool correct;
    const char* icon;
    const char* tips;
  };
  for (const Step& s : {Step{true, "ui://VisionTest/answer_right", "答对 1 次  答错 0 次"},
                        Step{false, "ui://VisionTest/answer_wrong", "答对 1 次  答错 1 次"}}) {
    audio->ClearPlayed();
    AnswerByLooking(s.correct);
    mark = Run("get **/Testing/panel/Ld_Answer");
    EXPECT_EQ(mark["visible"], true);
    EXPECT_EQ(mark["icon"], s.icon);
    EXPECT_EQ(TestingCtrl::inst->binding()->m_panel->m_Text_Tips->displayText(), s.tips);
    EXPECT_TRUE(audio->WasPlayed("answer")) << audio->played().size() << " sounds played";
    Run("wait 1");
    EXPECT_EQ(Run("get **/Testing/panel/Ld_Answer")["visible"], false) << "gone after a moment";
  }
  engine::Audio::Use(nullptr);
}

// The instructions before each eye: said once (the glasses and the distance in one line beside
// the chart's name), and no line of the instructions holds a lone character at any distance.
TEST_F(AcuityScenario, TheInstructionsSayEachFactOnceWithoutOrphanCharacters) {
  for (int distance = 0; distance < 4; ++distance) {
    SCOPED_TRACE(distance);
    std::string script;
    std::ifstream in(std::string(OVISEL_SCENARIO_DIR) + "/to_testing.txt");
    for (std::string line; std::getline(in, line);) {
      if (line.find("Btn_Distance3") != std::string::npos)
        line = "tap **/OtherSetting/panel/Btn_Distance" + std::to_string(distance);
      if (line.find("Btn_Ok") != std::string::npos || line.find("Ld_Test") != std::string::npos ||
          line.find("08-testing") != std::string::npos)
        continue;
      if (line.rfind("shot ", 0) == 0 || line.empty() || line[0] == '#') continue;
      Run(line);
    }
    ASSERT_TRUE(TestingCtrl::inst);
    auto* p = TestingCtrl::inst->binding()->m_panel;
    EXPECT_FALSE(p->m_Text_Glasses->visible());
    EXPECT_EQ(p->m_Text_Distance->displayText().rfind("纠正 ", 0), 0u);
    gui::GTextField* tips = p->m_Text_DistanceTips;
    const gui::TextLayout layout = gui::Fonts::Layout(
        tips->displayText(), tips->font(), tips->fontSize(), tips->bold(), tips->width());
    ASSERT_GE(layout.lines.size(), 2u) << tips->displayText();
    for (const std::string& line : layout.lines) EXPECT_GT(gui::Utf8Length(line), 1) << line;
    // Back to the hall for the next distance.
    TestingCtrl::inst->Close(true);
    if (SelectTypeCtrl::inst) SelectTypeCtrl::inst->Close(true);
    Run("wait 1");
    ui::CtrlManager::ClosePanel(ui::CtrlNames::VisionTest);
    ui::CtrlManager::ClosePanel(ui::CtrlNames::SelfTest);
    ui::CtrlManager::ClosePanel(ui::CtrlNames::Hall);
    ui::CtrlManager::ShowPanel(nullptr, ui::CtrlNames::Hall);
    Run("wait 1");
  }
}

// The whole road as a family takes it: sign up against ovisel-server --dev with the code from its
// outbox, land on the hall, take the test, leave, and find the record.
TEST_F(AcuityScenario, FromSignUpAgainstTheServerToTheStoredResult) {
  const std::string program = OVISEL_SERVER_PROGRAM;
  if (program.empty() || !fs::exists(program))
    GTEST_SKIP() << "ovisel-server is not built in this tree (configure with the server on)";
  constexpr std::uint8_t kMask = 0x3C;
  const fs::path dir = accounttest::MakeServerFolder(kMask);
  const int port = accounttest::FreePort();
  ASSERT_NE(port, 0);
  std::string error;
  accounttest::ServerProcess server;
  ASSERT_TRUE(server.Start(program, dir, port, error)) << error;
  Http2::AccountSettings settings;
  settings.serverHost = "127.0.0.1";
  settings.serverPort = port;
  settings.caFile = (dir / "ca.pem").string();
  settings.wireMask = kMask;
  settings.webSite = "http://127.0.0.1:9480";
  host.account = settings;
  host.shotDir /= "login";
  fs::create_directories(host.shotDir);

  Run("wait 1");
  if (Http2::PrivateAutoCtrl::inst) Run("tap **/PrivateAuto/panel/Btn_Close");
  Run("wait 1");
  Run("shot 00-login.png");
  const std::string phone = "13700001357";
  const std::string password = "晴天pass9";
  Run("tap Login/panel/Btn_SignUp");
  Run("wait 1");
  Run("type **/SignUp/panel/input_phone " + phone);
  Run("tap **/SignUp/panel/Btn_Get");
  std::string code;
  // The server is a real process: how long it takes is real time, however busy the machine.
  const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (code.empty() && std::chrono::steady_clock::now() < patience) {
    Run("wait 0.1");
    code = accounttest::OutboxCode(dir, phone, 1);
  }
  ASSERT_EQ(code.size(), 6u) << server.DrainLog();
  Run("type **/SignUp/panel/input_code " + code);
  Run("type **/SignUp/panel/input_password " + password);
  Run("type **/SignUp/panel/input_confirm " + password);
  const nlohmann::ordered_json agree = Run("get **/SignUp/panel/Switch_True");
  if (agree["controllers"].value("button", "up") == "up") Run("tap **/SignUp/panel/Switch_True");
  Run("tap **/SignUp/panel/Btn_SignUp");
  bool onHall = false;
  while (!onHall && std::chrono::steady_clock::now() < patience + std::chrono::seconds(30)) {
    Run("wait 0.1");
    const auto screens = Run("screens");
    onHall = std::find(screens.begin(), screens.end(), "Hall") != screens.end();
  }
  ASSERT_TRUE(onHall) << server.DrainLog();

  RunFile("to_testing.txt");
  for (int i = 0; i < 10; ++i) AnswerByLooking(true);
  AnswerByLooking(false);
  AnswerByLooking(false);
  Run("wait 1");
  Run("tap **/Testing/panel/Btn_Ok");
  for (int i = 0; i < 8; ++i) AnswerByLooking(true);
  AnswerByLooking(false);
  AnswerByLooking(false);
  RunFile("result_and_back.txt");

  // The new account's first vision user holds the test.
  const data::UserInfoLst stored = data::UserInfoMod::userInfoList();
  ASSERT_FALSE(stored.users.empty());
  ASSERT_EQ(stored.users[0].list.size(), 1u);
  EXPECT_EQ(stored.users[0].list[0].right, 9);
  EXPECT_EQ(stored.users[0].list[0].left, 7);
  EXPECT_EQ(stored.users[0].list[0].distance, "3m");
  // Nothing secret reached the log.
  for (const auto& line : host.app().app.Logs()) {
    EXPECT_EQ(line.text.find(password), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(code), std::string::npos) << line.text;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST_F(AcuityScenario, TheSetUpPanelsFollowAWideWindow) {
  host.shotDir /= "wide";
  fs::create_directories(host.shotDir);
  Run("size 2400x1080");
  Run("dpi 160");
  RunFile("to_testing.txt");
  // The optotype stays in the middle of the wider window, at its physical size.
  const nlohmann::ordered_json node = Run("get **/Testing/panel/Ld_Test");
  const auto& global = node["global"];
  const double side = 0.6 * 72.72 * 160 / 25.4;
  EXPECT_NEAR(global["x"].get<double>() + global["width"].get<double>() / 2, 1200, 1);
  EXPECT_NEAR(global["height"].get<double>(), side, 0.5);
}

// The distance panel names the display's limit for each distance and offers the careful rule;
// a careful test whose right eye reaches the limit says so on the result panel, with the rule.
TEST_F(AcuityScenario, TheCarefulRuleAndTheDisplaysLimit) {
  host.shotDir /= "careful";
  fs::create_directories(host.shotDir);
  Run("wait 1");
  Run("tap Hall/panel/Btn_SelfTest");
  Run("wait 1");
  Run("tap SelfTest/panel/Btn_Vision");
  Run("wait 1");
  Run("tap VisionTest/panel/Btn_Test");
  Run("wait 1");
  Run("tap **/SelectType/panel/Btn_Next");
  Run("wait 1");
  Run("tap **/Glasses/panel/Btn_Next");
  Run("wait 1");
  // 96 dpi: 4.5 at 50 cm, the whole chart at 3 m.
  EXPECT_EQ(TextOf("**/OtherSetting/panel/Text_Limit"), "本屏幕在此距离下最高可准确测到 4.5");
  Run("tap **/OtherSetting/panel/Btn_Distance3");
  EXPECT_EQ(TextOf("**/OtherSetting/panel/Text_Limit"), "本屏幕在此距离下最高可准确测到 5.3");
  Run("tap **/OtherSetting/panel/Btn_Distance0");
  Run("tap **/OtherSetting/panel/Btn_Careful");
  Run("shot careful-othersetting.png");
  Run("tap **/OtherSetting/panel/Btn_Next");
  Run("wait 1");
  Run("tap **/Testing/panel/Btn_Ok");
  // Right eye: lines 0 to 5 passed at three right each, line 6 missed three times: 4.5.
  for (int line = 0; line < 6; ++line)
    for (int i = 0; i < 3; ++i) AnswerByLooking(true);
  for (int i = 0; i < 3; ++i) AnswerByLooking(false);
  Run("wait 1");
  Run("tap **/Testing/panel/Btn_Ok");
  for (int i = 0; i < 3; ++i) AnswerByLooking(false);  // left eye: line 0 not passed
  Run("wait 1");
  Run("expect-text **/TestOver/panel/Text_Right 4.5");
  Run("expect-text **/TestOver/panel/Text_Left 4.0");
  Run("expect-text **/TestOver/panel/Text_Mode 精确检测");
  Run("expect-visible **/TestOver/panel/Text_Better");
  EXPECT_EQ(
      TextOf("**/TestOver/panel/Text_Better"),
      "右眼已达到本屏幕在 50cm 能准确测到的最高一行 4.5，实际视力可能更好，建议换到 1m 再测一次");
  Run("shot careful-result.png");
  const data::UserInfoLst stored = data::UserInfoMod::userInfoList();
  ASSERT_EQ(stored.users[0].list.size(), 1u);
  EXPECT_EQ(stored.users[0].list[0].right, 5);
  EXPECT_EQ(stored.users[0].list[0].left, 0);
}

// Calibration from the distance panel: the card outline starts at the reported density, the
// arrows make it one pixel taller each, saving hides the note, and the optotype is then sized by
// the measured density: its height is mm x ydpi / 25.4 within half a pixel.
TEST_F(AcuityScenario, AfterCalibratingTheOptotypeHasTheMeasuredSize) {
  host.shotDir /= "calibration";
  fs::create_directories(host.shotDir);
  Run("wait 1");
  Run("tap Hall/panel/Btn_SelfTest");
  Run("wait 1");
  Run("tap SelfTest/panel/Btn_Vision");
  Run("wait 1");
  Run("tap VisionTest/panel/Btn_Test");
  Run("wait 1");
  Run("tap **/SelectType/panel/Btn_Next");
  Run("wait 1");
  Run("tap **/Glasses/panel/Btn_Next");
  Run("wait 1");
  Run("expect-visible **/OtherSetting/panel/Text_Calibrate");
  Run("tap **/OtherSetting/panel/Btn_Calibrate");
  Run("wait 1");
  auto card = Run("get **/Calibration/panel/Card");
  // 96 ppi: 85.60 mm is 323.5 px and 53.98 mm 204.0 px, started on whole pixels.
  EXPECT_NEAR(card["global"]["width"].get<double>(), 324, 0.01);
  EXPECT_NEAR(card["global"]["height"].get<double>(), 204, 0.01);
  Run("shot calibration-start.png");
  for (int i = 0; i < 10; ++i) Run("key up");
  Run("key right");
  Run("tap **/Calibration/panel/Btn_Bigger");
  Run("tap **/Calibration/panel/Btn_Smaller");
  card = Run("get **/Calibration/panel/Card");
  const double height = card["global"]["height"].get<double>();
  EXPECT_NEAR(height, 214, 0.01);
  EXPECT_NEAR(card["global"]["width"].get<double>(), 325, 0.01);
  const double ydpi = height / (53.98 / 25.4);
  Run("shot calibration-taller.png");
  Run("tap **/Calibration/panel/Btn_Save");
  Run("wait 1");
  ASSERT_TRUE(engine::DisplayCalibration::Current().has_value());
  EXPECT_NEAR(engine::DisplayCalibration::Current()->ydpi, ydpi, 1e-6);
  EXPECT_NEAR(engine::DisplayCalibration::Current()->xdpi, 325 / (85.60 / 25.4), 1e-6);
  const nlohmann::ordered_json note = Run("get **/OtherSetting/panel/Text_Calibrate");
  EXPECT_FALSE(note.value("visible", true));
  Run("tap **/OtherSetting/panel/Btn_Distance3");
  Run("tap **/OtherSetting/panel/Btn_Next");
  Run("wait 1");
  Run("tap **/Testing/panel/Btn_Ok");
  Run("wait 1");
  for (int line = 0; line < 3; ++line) {
    const nlohmann::ordered_json node = Run("get **/Testing/panel/Ld_Test");
    const double expected = 0.6 * E::Size(line) * ydpi / 25.4;
    EXPECT_NEAR(node["global"]["height"].get<double>(), expected, 0.5) << "line " << line;
    AnswerByKey(true);
  }
}

// The calibration is also reached from the settings screen, and asked for at start (the
// program's --calibrate) it opens over the hall once.
TEST_F(AcuityScenario, TheCalibrationFromTheSettingsScreenAndAtStart) {
  host.shotDir /= "calibration";
  fs::create_directories(host.shotDir);
  Run("wait 1");
  Run("tap Hall/panel/Btn_Setting");
  Run("wait 1");
  Run("shot setting.png");
  Run("tap Setting/panel/Btn_Calibrate");
  Run("wait 1");
  Run("expect-visible **/Calibration/panel/Card");
  Run("tap **/Calibration/panel/btn_close");
  Run("wait 1");
  EXPECT_FALSE(engine::DisplayCalibration::Current().has_value()) << "closing keeps nothing";
  Run("expect-visible Setting/panel/Btn_Calibrate");

  engine::DisplayCalibration::SetRequested(true);
  Run("tap Setting/panel/btn_close");
  Run("wait 1");
  Run("expect-visible **/Calibration/panel/Card");
  EXPECT_FALSE(engine::DisplayCalibration::Requested());
  Run("shot calibration-over-hall.png");
}

// The panels this test adds, at the common window shapes: the distance panel with its limit, rule
// and calibration note, the calibration panel, a Landolt C at a slant and the result panel's
// limit note. Each text of theirs lies inside the window and clear of the other texts.
TEST(AcuityScenarioSizes, TheNewPanelsFitEveryWindow) {
  struct Size {
    int width, height;
  };
  for (const Size& s : {Size{1920, 1080}, Size{1280, 720}, Size{2400, 1080}}) {
    const std::string tag = std::to_string(s.width) + "x" + std::to_string(s.height);
    SCOPED_TRACE(tag);
    HarnessHost host;
    desktop::ScenarioDriver driver{host};
    host.shotDir = fs::path(OVISEL_SHOT_DIR) / "sizes";
    fs::create_directories(host.shotDir);
    auto run = [&](const std::string& line) {
      desktop::ParsedLine parsed = desktop::ParseScenarioLine(line, 0);
      EXPECT_TRUE(parsed.error.empty()) << line << ": " << parsed.error;
      if (!parsed.command) return nlohmann::ordered_json();
      desktop::CommandResult r = driver.Execute(*parsed.command);
      EXPECT_TRUE(r.ok) << line << ": " << r.error;
      return r.result;
    };
    // The texts of one panel: each inside the window, no two overlapping.
    auto fits = [&](const std::string& panel, const std::vector<std::string>& names) {
      std::vector<std::pair<std::string, desktop::WindowRect>> shown;
      for (const std::string& name : names) {
        const nlohmann::ordered_json node = run("get " + panel + "/" + name);
        if (!node.value("visible", false)) continue;
        const auto& g = node["global"];
        const desktop::WindowRect r{g["x"].get<double>(), g["y"].get<double>(),
                                    g["width"].get<double>(), g["height"].get<double>()};
        EXPECT_GE(r.x, -0.5) << name;
        EXPECT_GE(r.y, -0.5) << name;
        EXPECT_LE(r.x + r.width, s.width + 0.5) << name;
        EXPECT_LE(r.y + r.height, s.height + 0.5) << name;
        for (const auto& [other, o] : shown) {
          const bool apart = r.x >= o.x + o.width || o.x >= r.x + r.width ||
                             r.y >= o.y + o.height || o.y >= r.y + r.height;
          EXPECT_TRUE(apart) << name << " overlaps " << other;
        }
        shown.emplace_back(name, r);
      }
    };
    run("size " + tag);
    run("dpi 96");
    run("wait 1");
    run("tap Hall/panel/Btn_SelfTest");
    run("wait 1");
    run("tap SelfTest/panel/Btn_Vision");
    run("wait 1");
    run("tap VisionTest/panel/Btn_Test");
    run("wait 1");
    run("tap **/SelectType/panel/Btn_C");
    run("tap **/SelectType/panel/Btn_Next");
    run("wait 1");
    run("tap **/Glasses/panel/Btn_Next");
    run("wait 1");
    run("tap **/OtherSetting/panel/Btn_Careful");
    run("shot distance-" + tag + ".png");
    fits("**/OtherSetting/panel", {"Text_Device", "Text_Limit", "Text_Rule", "Text_Calibrate"});
    run("tap **/OtherSetting/panel/Btn_Calibrate");
    run("wait 1");
    run("shot calibration-" + tag + ".png");
    run("tap **/Calibration/panel/btn_close");
    run("wait 1");
    run("tap **/OtherSetting/panel/Btn_Next");
    run("wait 1");
    run("tap **/Testing/panel/Btn_Ok");
    run("wait 1");
    // Right eye: lines 0 to 5 at three right each (the C slants now and then), line 6 missed.
    auto answer = [&](bool right) {
      const int angle = static_cast<int>(
          std::lround(run("get **/Testing/panel/Ld_Test")["rotation"].get<double>()));
      const char* ways[] = {"right", "downright", "down", "downleft",
                            "left",  "upleft",    "up",   "upright"};
      run(std::string("swipe ") + ways[((angle / 45) + (right ? 0 : 4)) % 8] + " 80");
    };
    bool slantShot = false;
    for (int line = 0; line < 6; ++line)
      for (int i = 0; i < 3; ++i) {
        const int angle = static_cast<int>(
            std::lround(run("get **/Testing/panel/Ld_Test")["rotation"].get<double>()));
        if (!slantShot && line >= 3 && angle % 90 == 45) {
          run("shot optotype-" + tag + ".png");
          slantShot = true;
        }
        answer(true);
      }
    for (int i = 0; i < 3; ++i) answer(false);
    run("wait 1");
    run("tap **/Testing/panel/Btn_Ok");
    for (int i = 0; i < 3; ++i) answer(false);
    run("wait 1");
    run("expect-visible **/TestOver/panel/Text_Better");
    run("shot result-" + tag + ".png");
    // Over the testing panel, which hides the set-up panels and their dim layers, the result
    // panel dims the window itself.
    EXPECT_TRUE(run("get **/TestOver/#0").value("visible", false));
    fits("**/TestOver/panel", {"Text_Right", "Text_Left", "Text_Mode", "Text_Better",
                               "Text_RightTips", "Text_LeftTips"});
  }
}

}  // namespace
}  // namespace acuity::testing
