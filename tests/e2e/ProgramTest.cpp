// The `ovisel` program as a user or another program runs it: headless scenarios, the interactive
// driver, the settings file and the command line.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "Subprocess.h"
#include "panels/PanelRoutes.h"
#if defined(OVISEL_SERVER_PROGRAM)
#include "ServerProcess.h"
#endif
#include "desktop/Settings.h"

namespace fs = std::filesystem;
using e2e::ProgramRun;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

size_t Lines(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("ovisel-e2e-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    data_ = dir_ / "data";
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Runs the program headless with its data in the test's folder.
  ProgramRun Run(std::vector<std::string> args, const std::string& input = "") {
    std::vector<std::string> all = {"--headless", "--data", data_.string()};
    all.insert(all.end(), args.begin(), args.end());
    return e2e::RunProgram(OVISEL_PROGRAM, all, input,
                           {"XDG_DATA_HOME=" + (dir_ / "xdg").string(),
                            "XDG_DOCUMENTS_DIR=" + (dir_ / "documents").string()});
  }

  ProgramRun RunScript(const std::string& script) {
    Write(dir_ / "s.txt", script);
    return Run({"--script", (dir_ / "s.txt").string()});
  }

  fs::path dir_;
  fs::path data_;
};

}  // namespace

TEST_F(Program, WaitAndShotWriteAFullSizePng) {
  const std::pair<std::string, std::pair<int, int>> cases[] = {
      {"wait 1\nshot " + (dir_ / "a.png").string() + "\n", {1920, 1080}},
      {"size 640x360\nwait 0.5\nshot " + (dir_ / "b.png").string() + "\nquit\n", {640, 360}},
  };
  for (const auto& [script, size] : cases) {
    ProgramRun r = RunScript(script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string file = script.substr(script.find("shot ") + 5);
    file = file.substr(0, file.find('\n'));
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_NE(png, nullptr) << file << ": " << IMG_GetError();
    EXPECT_EQ(png->w, size.first);
    EXPECT_EQ(png->h, size.second);
    SDL_FreeSurface(png);
  }
}

TEST_F(Program, ExpectationsDecideTheExitCode) {
  // The host logs the screen facts it reports once the first frame opens the surface.
  ProgramRun ok = RunScript(
      "channel 1200\ndpi 401\nwait 0.2\nexpect-log screen facts: 1920x1080\n"
      "expect-log channel 1200\nexpect-visible **\n");
  EXPECT_EQ(ok.exitCode, 0) << ok.err;

  ProgramRun failed = RunScript("wait 0.1\n# comment\nexpect-log 没有这一行\nshot " +
                                (dir_ / "never.png").string() + "\n");
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.err.find("s.txt:3: expect-log 没有这一行: no log line contains"),
            std::string::npos)
      << failed.err;
  EXPECT_FALSE(fs::exists(dir_ / "never.png")) << "the script stops at the failed line";

  ProgramRun missing = RunScript("expect-visible Login/panel/Btn_Login\n");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("no object at Login/panel/Btn_Login; nearest existing: (root)"),
            std::string::npos)
      << missing.err;
}

TEST_F(Program, AMalformedScriptLineStopsTheRunBeforeItStarts) {
  ProgramRun r = RunScript("wait 1\nshot " + (dir_ / "x.png").string() + "\nswipe sideways\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("s.txt:3: swipe: expects a direction"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

TEST_F(Program, StandardInputIsAnsweredOneJsonLinePerCommand) {
  ProgramRun r = Run({"--script", "-"}, "screens\n\nwait 0.1\ntree\nget Nowhere\nquit\n");
  EXPECT_EQ(r.exitCode, 1) << r.err;  // the failed get
  std::istringstream lines(r.out);
  std::vector<nlohmann::json> replies;
  for (std::string line; std::getline(lines, line);) {
    ASSERT_TRUE(nlohmann::json::accept(line)) << "stdout carries only replies: " << line;
    replies.push_back(nlohmann::json::parse(line));
  }
  ASSERT_EQ(replies.size(), 5u) << r.out;
  EXPECT_EQ(replies[0]["command"], "screens");
  EXPECT_TRUE(replies[0]["result"].is_array());
  EXPECT_EQ(replies[1]["ok"], true);
  EXPECT_EQ(replies[2]["result"]["height"], 1080);
  EXPECT_EQ(replies[3]["ok"], false);
  EXPECT_EQ(replies[4]["command"], "quit");
}

TEST_F(Program, AWindowOpensOnWhateverVideoDriverThereIs) {
  // The offscreen video driver stands in for a display; the script needs no real time to pass.
  fs::path shot = dir_ / "window.png";
  Write(dir_ / "s.txt",
        "size 800x600\nexpect-log screen facts: 800x600\nshot " + shot.string() + "\nquit\n");
  ProgramRun r = e2e::RunProgram(
      OVISEL_PROGRAM, {"--data", data_.string(), "--script", (dir_ / "s.txt").string()}, "",
      // Without EGL the offscreen window draws in software: mesa's EGL
      // leaks at exit, which sanitizer builds would blame on us.
      {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "SDL_VIDEO_EGL_DRIVER=none"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string log = Read(data_ / "ovisel.log");
  EXPECT_NE(log.find("screen facts: 800x600"), std::string::npos) << log;
  EXPECT_EQ(log.find("(headless)"), std::string::npos) << log;
  SDL_Surface* png = IMG_Load(shot.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, 800);
  EXPECT_EQ(png->h, 600);
  SDL_FreeSurface(png);
}

// A desktop run's terminal: warnings and errors one line each, never an empty one, nothing the
// sound or display libraries print themselves; the log file keeps every line.
void ExpectATidyTerminal(const std::string& err, const std::string& log) {
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  EXPECT_EQ(err.find("XDG_RUNTIME_DIR"), std::string::npos) << err;
  std::istringstream lines(err);
  int notices = 0;
  for (std::string line; std::getline(lines, line);) {
    const bool warningOrError = line.rfind("[warning] ", 0) == 0 || line.rfind("[error] ", 0) == 0;
    const bool soundNotice = line.rfind("[info] no sound device", 0) == 0;
    EXPECT_TRUE(warningOrError || soundNotice) << line;
    EXPECT_GT(line.size(), std::string("[warning] ").size()) << "an empty line";
    notices += soundNotice;
  }
  // Without a sound device the run says so once.
  const bool silent = log.find("no sound device") != std::string::npos;
  EXPECT_EQ(notices, silent ? 1 : 0) << err;
  EXPECT_NE(log.find("[info] screen facts"), std::string::npos) << log;
  EXPECT_NE(log.find("[warning] \n"), std::string::npos) << "the empty warnings stay in the log";
}

TEST_F(Program, WithoutADisplayAWindowedRunSaysHowToRunInOneLine) {
  ProgramRun r = e2e::RunProgram(OVISEL_PROGRAM, {"--data", data_.string()}, "",
                                 {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Lines(r.err), 1u) << r.err;
  EXPECT_EQ(r.err.rfind("ovisel: no display to open a window on", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("virtual display"), std::string::npos) << r.err;
  EXPECT_NE(Read(data_ / "ovisel.log").find("no display to open a window on"), std::string::npos);
}

TEST_F(Program, AWindowFitsTheDesktopKeepingSixteenByNineUnlessASizeIsGiven) {
  if (!fs::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "no xvfb-run (scripts/install-deps.sh)";
  struct Case {
    const char* screen;
    std::vector<std::string> flags;
    const char* facts;
  };
  const Case cases[] = {
      {"1366x768", {}, "screen facts: 1360x765 "},
      {"2560x1440", {}, "screen facts: 1920x1080 "},
      {"1024x600", {"--size", "1280x720"}, "screen facts: 1280x720 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    fs::remove_all(data_);
    Write(dir_ / "s.txt", "wait 0.5\nquit\n");
    std::vector<std::string> args = {"-a",
                                     "-s",
                                     std::string("-screen 0 ") + c.screen + "x24",
                                     OVISEL_PROGRAM,
                                     "--data",
                                     data_.string(),
                                     "--script",
                                     (dir_ / "s.txt").string()};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    ProgramRun r = e2e::RunProgram("/usr/bin/xvfb-run", args, "",
                                   {"SDL_VIDEODRIVER=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER="});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string log = Read(data_ / "ovisel.log");
    EXPECT_NE(log.find(c.facts), std::string::npos) << log.substr(0, 2000);
    ExpectATidyTerminal(r.err, log);
  }
}

TEST_F(Program, FirstRunWritesTheDefaultSettingsFile) {
  ProgramRun r = RunScript("quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Read(data_ / "ovisel.toml"), desktop::DefaultSettingsText());
  EXPECT_TRUE(fs::exists(data_ / "ovisel.log"));
}

TEST_F(Program, ABadSettingsFileStopsTheProgramAndIsLeftAsItWas) {
  const std::string base = desktop::DefaultSettingsText();
  const std::pair<std::string, std::string> cases[] = {
      {base + "[extra]\nkey = 1\n", ":18: extra: unknown key"},
      {std::string(base).replace(base.find("qq = \"\""), 7, "qq = \"1\"\nicq = \"2\""),
       ":14: service.icq: unknown key"},
      {"[server]\nport = 70000\n", ":2: server.port: expected an integer from 1 to 65535"},
      {"[server]\nhost = \"a\nport = 1\n", ":2: host:"},
  };
  for (const auto& [text, expected] : cases) {
    fs::create_directories(data_);
    fs::path config = data_ / "ovisel.toml";
    Write(config, text);
    ProgramRun r = RunScript("wait 1\n");
    EXPECT_EQ(r.exitCode, 2) << expected;
    EXPECT_NE(r.err.find(config.string() + expected), std::string::npos) << r.err;
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    EXPECT_EQ(Read(config), text) << "the file is never overwritten";
  }
}

TEST_F(Program, AnotherConfigFileIsUsedAndItsSecretsAreNeverLogged) {
  fs::path config = dir_ / "other.toml";
  Write(config,
        "[storage]\naccess_key = \"AK-visible-nowhere\"\nsecret_key = \"SK-hidden-77\"\n"
        "[device]\nchannel = 2500\n");
  ProgramRun r =
      Run({"--config", config.string(), "--log", (dir_ / "run.log").string(), "--script", "-"},
          "size 960x540\nwait 3\nexpect-log channel 2500\n");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  std::string log = Read(dir_ / "run.log");
  EXPECT_NE(log.find("channel 2500"), std::string::npos) << log;
  for (const std::string& all : {log, r.out, r.err}) {
    EXPECT_EQ(all.find("SK-hidden-77"), std::string::npos);
    EXPECT_EQ(all.find("AK-visible-nowhere"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(data_ / "ovisel.toml")) << "--config names the file to use instead";
}

TEST_F(Program, FlagsAndEnvironmentSetTheFoldersAndTheSeed) {
  Write(dir_ / "s.txt", "expect-log random seed 4242\nexpect-log asset folder " +
                            (dir_ / "art").string() + ", data folder " + data_.string() + "\n");
  ProgramRun r = e2e::RunProgram(OVISEL_PROGRAM,
                                 {"--headless", "--data", data_.string(), "--seed", "4242",
                                  "--script", (dir_ / "s.txt").string()},
                                 "", {"OVISEL_ASSETS=" + (dir_ / "art").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;

  // Without --data the folder is $XDG_DATA_HOME/ovisel.
  ProgramRun fallback = e2e::RunProgram(OVISEL_PROGRAM, {"--headless", "--script", "-"}, "quit\n",
                                        {"XDG_DATA_HOME=" + (dir_ / "xdg").string()});
  EXPECT_EQ(fallback.exitCode, 0) << fallback.err;
  EXPECT_TRUE(fs::exists(dir_ / "xdg" / "ovisel" / "ovisel.toml"));
  EXPECT_TRUE(fs::exists(dir_ / "xdg" / "ovisel" / "ovisel.log"));
}

TEST_F(Program, BadCommandLinesExitWithTwoAndOneLine) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--size", "big"}, "--size"},
      {{"--seed", "x"}, "--seed"},
      {{"stray"}, "stray"},
  };
  for (const auto& [args, named] : cases) {
    ProgramRun r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << named;
    EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
  }
}

#if OVISEL_PROGRAM_RUNS_APP
TEST_F(Program, StartUpRunsToItsFirstScreenWithTheHostsAnswers) {
  // The host activity answers the start-up's requests with the script's channel and density.
  fs::path shot = dir_ / "loading.png";
  ProgramRun r = RunScript(
      "size 960x540\nchannel 2500\ndpi 401\nwait 3\nexpect-log Init Start\nexpect-log Init Over\n"
      "expect-log # onEventDelegate:{\"EventCode\":100,\"channel\":2500}\n"
      "expect-log \"ydpi\":401.0\nshot " +
      shot.string() + "\nscreens\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The start-up ends by opening the login screen (which closes the loading panel once it is
  // built).
  EXPECT_NE(r.out.find("\"Login\""), std::string::npos) << r.out;
  // The terminal shows warnings and errors; the log file has every line.
  const std::string log = Read(data_ / "ovisel.log");
  EXPECT_LT(log.find("Init Start"), log.find("Init Over")) << log;
  EXPECT_NE(log.find("Init Over"), std::string::npos) << log;

  // A screen covers the window: hardly a pixel keeps the host's plain background.
  SDL_Surface* png = IMG_Load(shot.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(rgba, nullptr);
  long plain = 0;
  std::set<uint32_t> colours;
  for (int y = 0; y < rgba->h; y += 4) {
    for (int x = 0; x < rgba->w; x += 4) {
      const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
      if (p[0] == 196 && p[1] == 229 && p[2] == 248) ++plain;
      colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
  }
  const long sampled = long(rgba->w / 4) * (rgba->h / 4);
  EXPECT_LT(plain, sampled / 10);
  EXPECT_GT(colours.size(), 50u) << "a picture, not a flat fill";
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(png);
}
#endif

#if OVISEL_PROGRAM_RUNS_APP
TEST_F(Program, OpenShowsARegisteredScreenThroughTheRegistry) {
  ProgramRun r =
      Run({"--script", "-"},
          "size 960x540\nwait 3\nopen Hall\nwait 1\nexpect-visible Hall/panel/Btn_SelfTest\n"
          "screens\nopen Hall\nopen Nowhere\nscreens\nkey-down shift\nkey left\nkey-up shift\n"
          "key space\nkey ctrl+a\nquit\n");
  std::istringstream lines(r.out);
  std::vector<nlohmann::json> replies;
  for (std::string line; std::getline(lines, line);) replies.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(replies.size(), 15u) << r.out;
  EXPECT_EQ(r.exitCode, 1) << "the two refused opens";
  EXPECT_EQ(replies[2]["ok"], true) << replies[2];
  EXPECT_EQ(replies[4]["ok"], true) << replies[4];
  const auto& open = replies[5]["result"];
  EXPECT_NE(std::find(open.begin(), open.end(), "Hall"), open.end()) << open;
  EXPECT_EQ(replies[6]["error"], "Hall is open already");
  const std::string unknown = replies[7]["error"];
  EXPECT_EQ(unknown.rfind("no screen is registered as Nowhere; registered: ", 0), 0u) << unknown;
  EXPECT_NE(unknown.find("Hall"), std::string::npos) << unknown;
  EXPECT_EQ(replies[8]["result"], open) << "a refused open records no screen";
  for (size_t i = 9; i < 15; ++i) EXPECT_EQ(replies[i]["ok"], true) << replies[i];
}
#endif

#if OVISEL_PROGRAM_HAS_LOGIN
// The scenarios of a new family's first minutes (tests/e2e/first-minutes), each on a fresh data
// folder; a script says what it shows in its opening comment.
TEST_F(Program, FirstMinutesScenariosPass) {
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::directory_iterator(OVISEL_FIRST_MINUTES_DIR)) {
    if (entry.path().extension() == ".txt") scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  ASSERT_FALSE(scripts.empty());
  for (const fs::path& script : scripts) {
    SCOPED_TRACE(script.filename().string());
    fs::remove_all(data_);
    ProgramRun r = Run({"--script", script.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
  }
}
#endif

#if OVISEL_PROGRAM_HAS_LOGIN
// Every visible control (button, text input) under `node`, with the path that names it.
void Controls(const nlohmann::json& node, const std::string& path, bool visible,
              std::vector<std::pair<std::string, nlohmann::json>>& out) {
  visible = visible && node["visible"].get<bool>();
  if (!visible) return;
  const std::string kind = node["kind"];
  if (kind == "button" || kind == "textinput" || kind == "combobox") out.emplace_back(path, node);
  for (const auto& child : node["children"]) {
    Controls(child, path + "/" + child["name"].get<std::string>(), visible, out);
  }
}

bool Overlap(const nlohmann::json& a, const nlohmann::json& b) {
  auto d = [](const nlohmann::json& r, const char* k) { return r[k].get<double>(); };
  return d(a, "x") + 1 < d(b, "x") + d(b, "width") && d(b, "x") + 1 < d(a, "x") + d(a, "width") &&
         d(a, "y") + 1 < d(b, "y") + d(b, "height") && d(b, "y") + 1 < d(a, "y") + d(a, "height");
}

TEST_F(Program, TheLoginSideFollowsTheWindowAndItsToastsCoverNoControl) {
  for (const char* size : {"1920x1080", "1280x720", "2400x1080"}) {
    SCOPED_TRACE(size);
    fs::remove_all(data_);
    ProgramRun r =
        Run({"--script", "-"},
            std::string("size ") + size +
                "\nwait 3\nget Login/PrivateAuto/#0\ntap Login/PrivateAuto/panel/Btn_Close\n"
                "wait 1\ntap Login/panel/Btn_Login\nwait 0.2\ntree\nwait 4\n"
                "tap Login/panel/Btn_SignUp\nwait 1\ntap Login/SignUp/panel/Btn_SignUp\nwait "
                "0.2\ntree\n"
                "get Login/SignUp/#0\ntap Login/SignUp/panel/btn_close\nwait 4\n"
                "tap Login/panel/Btn_Retrieve\nwait 1\ntap Login/Retrieve/panel/Btn_Ok\nwait "
                "0.2\ntree\n"
                "get Login/Retrieve/#0\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<nlohmann::json> results;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      auto reply = nlohmann::json::parse(line);
      if (reply.contains("result")) results.push_back(reply["result"]);
    }
    ASSERT_EQ(results.size(), 6u) << r.out;
    const double windowWidth = std::stod(size);
    // The dim layers of the consent, sign-up and reset panels cover the whole window.
    for (size_t i : {0u, 3u, 5u}) {
      EXPECT_DOUBLE_EQ(results[i]["global"]["width"].get<double>(), windowWidth) << i;
    }
    for (size_t i : {1u, 2u, 4u}) {
      const nlohmann::json& tree = results[i];
      const nlohmann::json* toast = nullptr;
      for (const auto& child : tree["children"]) {
        if (child["name"] == "Toast") toast = &child;
      }
      ASSERT_NE(toast, nullptr) << "a toast shows after tree " << i;
      const double centre =
          (*toast)["global"]["x"].get<double>() + (*toast)["global"]["width"].get<double>() / 2;
      EXPECT_NEAR(centre, windowWidth / 2, 1);
      std::vector<std::pair<std::string, nlohmann::json>> controls;
      Controls(tree, "", true, controls);
      EXPECT_GT(controls.size(), 5u);
      for (const auto& [path, control] : controls) {
        if (path.find("/Toast") == 0) continue;
        EXPECT_FALSE(Overlap((*toast)["global"], control["global"])) << path << " under the toast";
      }
    }
  }
}

// The acuity set-up panels open one over another: one dim layer however many are stacked, and
// each grows about its centre.
TEST_F(Program, StackedSetUpPanelsDimOnceAndGrowFromTheirCentre) {
  for (const char* size : {"1920x1080", "1280x720", "2400x1080"}) {
    SCOPED_TRACE(size);
    fs::remove_all(data_);
    ProgramRun r =
        Run({"--script", "-"},
            std::string("size ") + size +
                "\nwait 3\ntap Login/PrivateAuto/panel/Btn_Close\nwait 1\nopen Hall\n"
                "wait 1\ntap Hall/panel/Btn_SelfTest\nwait 1\n"
                "tap SelfTest/panel/Btn_Vision\nwait 1\ntap VisionTest/panel/Btn_Test\n"
                "wait 1\ntap **/SelectType/panel/Btn_E\ntap **/SelectType/panel/Btn_Next\n"
                "wait 0.1\nget **/Glasses/panel\nget **/Glasses/#0\nwait 1\ntap "
                "**/Glasses/panel/Btn_Yes\n"
                "tap **/Glasses/panel/Btn_Next\nwait 1\nget **/SelectType/#0\n"
                "get **/Glasses/#0\nget **/OtherSetting/#0\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<nlohmann::json> got;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      auto reply = nlohmann::json::parse(line);
      if (reply.contains("result")) got.push_back(reply["result"]);
    }
    ASSERT_EQ(got.size(), 5u) << r.out;
    const double width = std::stod(size), height = std::stod(std::strchr(size, 'x') + 1);
    const auto& growing = got[0]["global"];
    EXPECT_LT(growing["width"].get<double>(), width * 0.99) << "still growing";
    EXPECT_NEAR(growing["x"].get<double>() + growing["width"].get<double>() / 2, width / 2, 1);
    EXPECT_NEAR(growing["y"].get<double>() + growing["height"].get<double>() / 2, height / 2, 1);
    // The dim layer does not grow with the panel: it covers the window all along.
    const auto& dimWhileGrowing = got[1]["global"];
    EXPECT_DOUBLE_EQ(dimWhileGrowing["x"].get<double>(), 0);
    EXPECT_DOUBLE_EQ(dimWhileGrowing["y"].get<double>(), 0);
    EXPECT_DOUBLE_EQ(dimWhileGrowing["width"].get<double>(), width);
    EXPECT_DOUBLE_EQ(dimWhileGrowing["height"].get<double>(), height);
    EXPECT_EQ(got[2]["visible"], true) << "the first panel dims the screen";
    EXPECT_EQ(got[2]["fill"], "#10243a8c");
    EXPECT_EQ(got[3]["visible"], false) << "the panels over it add no dim of their own";
    EXPECT_EQ(got[4]["visible"], false);
  }
}

TEST_F(Program, ALoginReachesTheNetworkAndNeitherPasswordNorKeysAreLogged) {
  // Nothing listens on the discard port: the request is sent and fails, and the user is told.
  fs::path config = dir_ / "other.toml";
  Write(config,
        "[server]\nport = 9\n[storage]\naccess_key = \"AK-e2e-4\"\nsecret_key = \"SK-e2e-9\"\n");
  ProgramRun r =
      Run({"--config", config.string(), "--log", (dir_ / "run.log").string(), "--script", "-"},
          // A small window: the software renderer draws every simulated frame.
          "size 960x540\nwait 3\ntap Login/PrivateAuto/panel/Btn_Close\nwait 1\n"
          "type Login/panel/Lb_Name/title 13800138000\ntype Login/panel/Lb_Psw/title Pw-e2e-77\n"
          // Accepting the consent panel has selected the agreement switch.
          "expect-field Login/panel/Switch_True selected true\ntap Login/panel/Btn_Login\nwait 3\n"
          "expect-toast 请求失败\n");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string log = Read(dir_ / "run.log");
  EXPECT_NE(log.find("OnClick---->>>Btn_Login"), std::string::npos) << log;
  EXPECT_EQ(log.find("without a transport"), std::string::npos) << log;
  EXPECT_EQ(log.find("no MessagePack formatter"), std::string::npos) << log;
  for (const std::string& all : {log, r.out, r.err}) {
    for (const char* secret : {"Pw-e2e-77", "SK-e2e-9", "AK-e2e-4"}) {
      EXPECT_EQ(all.find(secret), std::string::npos) << secret;
    }
  }
}
#endif

#if OVISEL_PROGRAM_HAS_LOGIN && defined(OVISEL_SERVER_PROGRAM)
TEST_F(Program, TheServerSettingsCarryARequestToTheAccountServer) {
  // A development server with its own CA and the default mask; the sign-up panel asks it for a
  // code, which lands in the server's outbox only when TLS and the mask both agree.
  fs::path serverDir = accounttest::MakeServerFolder(90);
  const int port = accounttest::FreePort();
  ASSERT_NE(port, 0);
  accounttest::ServerProcess server;
  std::string error;
  ASSERT_TRUE(server.Start(OVISEL_SERVER_PROGRAM, serverDir, port, error)) << error;
  const std::string ca = (serverDir / "ca.pem").string();

  struct Case {
    const char* what;
    std::string server;
    std::string phone;
    bool sent;
  };
  const std::string at = "[server]\nport = " + std::to_string(port) + "\n";
  const Case cases[] = {
      {"its CA and its mask", at + "ca_file = \"" + ca + "\"\nwire_mask = 90\n", "13912345678",
       true},
      {"another mask", at + "ca_file = \"" + ca + "\"\nwire_mask = 91\n", "13912345679", false},
      {"the system store, which does not know the development CA", at, "13912345670", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data_);
    fs::path config = dir_ / "other.toml";
    Write(config, c.server);
    ProgramRun r = Run({"--config", config.string(), "--script", "-"},
                       "size 960x540\nwait 3\ntap Login/PrivateAuto/panel/Btn_Close\nwait 1\n"
                       "tap Login/panel/Btn_SignUp\nwait 1\n"
                       "type Login/SignUp/panel/input_phone " +
                           c.phone + "\ntap Login/SignUp/panel/Btn_Get\nwait 5\n" +
                           (c.sent ? "" : "expect-toast 请求失败\n"));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(accounttest::OutboxCode(serverDir, c.phone, 1).size(), c.sent ? 6u : 0u)
        << server.DrainLog();
  }
  fs::remove_all(serverDir);
}
#endif

#if OVISEL_PROGRAM_HAS_LOGIN
// The family's records (tests/e2e/records), in file order on one data folder, so that a later
// script finds what an earlier one stored after the program has restarted. The settings file
// names the service contacts the service panel copies.
TEST_F(Program, FamilyRecordsScenariosPassAcrossRestarts) {
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::directory_iterator(OVISEL_RECORDS_DIR)) {
    if (entry.path().extension() == ".txt") scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  ASSERT_FALSE(scripts.empty());
  fs::create_directories(data_);
  Write(data_ / "ovisel.toml", "[service]\nwechat_id = \"ovisel-care\"\nqq = \"12345678\"\n");
  for (const fs::path& script : scripts) {
    SCOPED_TRACE(script.filename().string());
    ProgramRun r = Run({"--script", script.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
  }
  // The history panel's export wrote the second child's report and table.
  const fs::path reports = dir_ / "documents" / "Ovisel";
  EXPECT_TRUE(fs::exists(reports / "视力报告-小红-2026-12-24.pdf"));
  std::ifstream csv(reports / "视力报告-小红-2026-12-24.csv");
  std::stringstream text;
  text << csv.rdbuf();
  EXPECT_NE(text.str().find("2026-12-24,E字视力表,50cm,否,4.0,0.1,4.0,0.1"), std::string::npos)
      << text.str();
}
#endif

#if OVISEL_PROGRAM_HAS_LOGIN && defined(OVISEL_SERVER_PROGRAM)
// "检查更新" asks the web site for its version file: the same version is up to date, a newer one
// offers the download page, and a site that does not answer is a failed check, never a success.
TEST_F(Program, TheAboutPanelChecksTheWebSiteForANewerVersion) {
  fs::path serverDir = dir_ / "server";
  fs::create_directories(serverDir / "web" / "download");
  const int port = accounttest::FreePort();
  const int web = accounttest::FreePort();
  ASSERT_NE(port, 0);
  ASSERT_NE(web, 0);
  Write(serverDir / "ovisel-server.toml",
        "[listen]\naddress = \"127.0.0.1\"\nstorage_port = 0\nweb_port = " + std::to_string(web) +
            "\n[web]\nfolder = \"" + (serverDir / "web").string() + "\"\n");
  accounttest::ServerProcess server;
  std::string error;
  ASSERT_TRUE(server.Start(OVISEL_SERVER_PROGRAM, serverDir, port, error)) << error;
  struct Case {
    const char* what;
    std::string site;
    std::string version;  // "" = no version file
    std::string expect;
  };
  const std::string site = "http://127.0.0.1:" + std::to_string(web);
  const Case cases[] = {
      {"the same version", site, "0.1", "expect-toast 已经是最新的版本了！\n"},
      {"a newer version", site, "0.10.2",
       "expect-field **/Update/panel/Text_UpdateInfo shown 发现新版本 0.10.2，是否前往下载页？\n"
       "tap **/Update/panel/Btn_Update\nwait 1\nexpect-log " +
           site + "/download/\n"},
      {"no version file", site, "", "expect-toast 检查更新失败，请检查网络后再试\n"},
      {"nothing answers", "http://127.0.0.1:1", "0.1",
       "expect-toast 检查更新失败，请检查网络后再试\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data_);
    fs::create_directories(data_);
    fs::remove(serverDir / "web" / "download" / "version.json");
    if (!c.version.empty()) {
      Write(serverDir / "web" / "download" / "version.json",
            "{\"version\": \"" + c.version + "\", \"page\": \"/download/\"}\n");
    }
    Write(data_ / "ovisel.toml", "[web]\nsite = \"" + c.site + "\"\n");
    ProgramRun r = Run({"--script", "-"},
                       "wait 3\nopen Setting\nwait 1\n"
                       "tap Setting/panel/Btn_Feedback\nwait 1\n"
                       "tap **/Info/panel/Btn_Update\nwait 3\n" +
                           c.expect);
    EXPECT_EQ(r.exitCode, 0) << r.out
                             << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
  }
}
#endif

#if OVISEL_PROGRAM_RUNS_APP
// The names the registry lists in the answer to opening a screen that does not exist.
std::vector<std::string> RegisteredScreens(const std::string& reply) {
  const std::string marker = "registered: ";
  std::vector<std::string> names;
  auto at = reply.find(marker);
  if (at == std::string::npos) return names;
  std::istringstream list(reply.substr(at + marker.size()));
  for (std::string name; std::getline(list, name, ',');) {
    name.erase(0, name.find_first_not_of(' '));
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

// Frames draw only what changed; the picture they leave must equal the whole picture drawn
// afresh on every screen, after opening it, its opening animation, taps and time passing.
// Opens every registered screen in turn at w x h, comparing the picture with a whole redraw after
// opening it, its opening animation, a tap at the centre and time passing.
std::string EveryScreenScript(const std::vector<std::string>& screens, int w, int h) {
  std::string script = "size " + std::to_string(w) + "x" + std::to_string(h) +
                       "\nwait 0.5\nexpect-redraw-same\nwait 1\nexpect-redraw-same\n";
  for (const std::string& name : screens) {
    script += "open " + name + "\nexpect-redraw-same\nwait 0.2\nexpect-redraw-same\n";
    script += "tap-at " + std::to_string(w / 2) + " " + std::to_string(h / 2) +
              "\nwait 0.1\nexpect-redraw-same\nwait 1\nexpect-redraw-same\n";
  }
  return script + "quit\n";
}

// Every comparison of a run of that script must hold, and the run must reach them all.
void ExpectEveryRedrawSame(const std::string& script, const ProgramRun& r, size_t screens,
                           const std::string& what) {
  std::istringstream lines(r.out);
  std::vector<std::string> commands;
  std::istringstream sent(script);
  for (std::string c; std::getline(sent, c);) commands.push_back(c);
  size_t i = 0, checked = 0;
  std::string screen = "(start)";
  for (std::string line; std::getline(lines, line) && i < commands.size();) {
    const std::string& command = commands[i++];
    if (command.rfind("open ", 0) == 0) screen = command.substr(5);
    if (command != "expect-redraw-same") continue;
    auto reply = nlohmann::json::parse(line);
    EXPECT_EQ(reply["ok"], true) << what << " " << screen << ": " << reply;
    ++checked;
  }
  EXPECT_GE(checked, 4 * screens) << what << ": the run ended early: " << r.err;
}

std::vector<std::string> ListScreens(ProgramRun list) {
  std::istringstream lines(list.out);
  std::vector<nlohmann::json> replies;
  for (std::string line; std::getline(lines, line);) replies.push_back(nlohmann::json::parse(line));
  return replies.size() >= 2 ? RegisteredScreens(replies[1].value("error", ""))
                             : std::vector<std::string>{};
}

TEST_F(Program, EveryScreensPictureEqualsAWholeRedrawAfterChanges) {
  const std::vector<std::string> screens =
      ListScreens(Run({"--script", "-"}, "wait 1\nopen Nowhere\nquit\n"));
  ASSERT_GE(screens.size(), 5u);
  const std::pair<int, int> sizes[] = {{1280, 720}, {2400, 1080}};
  for (const auto& [w, h] : sizes) {
    const std::string script = EveryScreenScript(screens, w, h);
    ExpectEveryRedrawSame(script, Run({"--script", "-"}, script), screens.size(),
                          std::to_string(w) + "x" + std::to_string(h));
  }
}

// The same in a window (its frames take real time): drawn in software, where what the window's
// surface holds is compared too, and with OpenGL, whose picture is kept in a texture.
class ProgramWindow : public Program, public ::testing::WithParamInterface<bool> {};

TEST_P(ProgramWindow, EveryScreensPictureEqualsAWholeRedrawAfterChanges) {
  const bool openGl = GetParam();
  if (openGl && !fs::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "no xvfb-run";
  const std::vector<std::string> screens =
      ListScreens(Run({"--script", "-"}, "wait 1\nopen Nowhere\nquit\n"));
  ASSERT_GE(screens.size(), 5u);
  fs::remove_all(data_);
  const std::string script = EveryScreenScript(screens, 1280, 720);
  std::vector<std::string> args = {"--data", data_.string(), "--script", "-"};
  if (openGl) args.insert(args.begin(), {"-a", "-s", "-screen 0 1280x720x24", OVISEL_PROGRAM});
  ProgramRun r =
      openGl ? e2e::RunProgram("/usr/bin/xvfb-run", args, script,
                               {"SDL_VIDEODRIVER=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy",
                                "SDL_RENDER_DRIVER=opengl"})
             : e2e::RunProgram(OVISEL_PROGRAM, args, script,
                               {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                "SDL_VIDEO_EGL_DRIVER=none"});
  ExpectEveryRedrawSame(script, r, screens.size(), openGl ? "OpenGL window" : "software window");
}

INSTANTIATE_TEST_SUITE_P(Outputs, ProgramWindow, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "OpenGL" : "Software");
                         });

// Pixels that differ between two PNGs of the same size (-1 when one cannot be read or the sizes
// differ).
long long DifferingPixels(const fs::path& a, const fs::path& b) {
  SDL_Surface* pa = IMG_Load(a.c_str());
  SDL_Surface* pb = IMG_Load(b.c_str());
  SDL_Surface* ca = pa ? SDL_ConvertSurfaceFormat(pa, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  SDL_Surface* cb = pb ? SDL_ConvertSurfaceFormat(pb, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  long long differing = -1;
  if (ca && cb && ca->w == cb->w && ca->h == cb->h) {
    differing = 0;
    for (int y = 0; y < ca->h; ++y) {
      const auto* ra =
          reinterpret_cast<const uint32_t*>(static_cast<const char*>(ca->pixels) + y * ca->pitch);
      const auto* rb =
          reinterpret_cast<const uint32_t*>(static_cast<const char*>(cb->pixels) + y * cb->pitch);
      for (int x = 0; x < ca->w; ++x) differing += (ra[x] & 0xffffff) != (rb[x] & 0xffffff);
    }
  }
  for (SDL_Surface* s : {pa, pb, ca, cb})
    if (s) SDL_FreeSurface(s);
  return differing;
}

// A window keeps its picture as the headless surface does: a frame in which the clock of a test
// ticks over its full-screen picture draws only the clock again, the picture left after such
// frames equals a whole redraw (and drawn in software, is what the window's surface holds after
// copying only what changed), and a window's shot drawn in software has a headless run's pixels.
TEST_F(Program, AWindowRedrawsOnlyWhatChangedAndKeepsTheWholePicture) {
  struct Case {
    const char* what;
    bool xvfb;
    std::vector<std::string> environment;
  };
  const Case cases[] = {
      // Without EGL the offscreen window draws in software (and mesa's EGL leaks at exit).
      {"offscreen, software",
       false,
       {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "SDL_VIDEO_EGL_DRIVER=none"}},
      // A virtual display with OpenGL asked for, kept even when it rasterises on the processor:
      // the picture is kept in a texture where OpenGL is there.
      {"virtual display, OpenGL",
       true,
       {"SDL_VIDEODRIVER=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy",
        "SDL_RENDER_DRIVER=opengl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.xvfb && !fs::exists("/usr/bin/xvfb-run")) continue;
    fs::remove_all(data_);
    const fs::path shot = dir_ / "window.png";
    // 45 frames in a window take 1.5 s: the clock ticks at least once among them.
    const std::string script =
        "size 1280x720\nwait 1\nopen GaborTest\nwait 1\ntap GaborTest/panel/Btn_Start\nwait 1\n"
        "frame-cost 45\nexpect-redraw-same\nwait 1.2\nexpect-redraw-same\n"
        "open More\nwait 2\nexpect-redraw-same\nshot " +
        shot.string() + "\nquit\n";
    std::vector<std::string> args = {"--data", data_.string(), "--script", "-"};
    if (c.xvfb) args.insert(args.begin(), {"-a", "-s", "-screen 0 1280x720x24", OVISEL_PROGRAM});
    ProgramRun r =
        e2e::RunProgram(c.xvfb ? "/usr/bin/xvfb-run" : OVISEL_PROGRAM, args, script, c.environment);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::istringstream lines(r.out);
    nlohmann::json cost;
    for (std::string line; std::getline(lines, line);) {
      auto reply = nlohmann::json::parse(line);
      if (reply.value("command", "") == "frame-cost") cost = reply["result"];
    }
    ASSERT_TRUE(cost.is_object()) << r.out;
    EXPECT_NE(cost["picture"], "window back buffer") << cost;
    EXPECT_GE(cost["running"]["partial"], 1) << cost;
    EXPECT_EQ(cost["running"]["whole"], 0) << cost;
    EXPECT_LT(cost["running"]["drawn_share"], 0.01) << cost;
    if (c.xvfb) continue;  // a 3D renderer blends and rounds in its own way
    fs::remove_all(data_);
    const fs::path headless = dir_ / "headless.png";
    ProgramRun h = RunScript("size 1280x720\nwait 1\nopen More\nwait 2\nshot " + headless.string() +
                             "\nquit\n");
    ASSERT_EQ(h.exitCode, 0) << h.err;
    EXPECT_EQ(DifferingPixels(shot, headless), 0);
  }
}
#endif

#if OVISEL_PROGRAM_HAS_LOGIN && defined(OVISEL_PANEL_ROUTES)
namespace e2e {
// A test's parameter is shown by its route's name only.
void PrintTo(const PanelRoute& route, std::ostream* out) {
  *out << route.name;
}
}  // namespace e2e

// The routes to the panels that open only inside a screen.
std::vector<e2e::PanelRoute> PanelRoutes() {
  return e2e::ReadPanelRoutes(OVISEL_PANEL_ROUTES);
}

// The same on every panel the frame benchmark opens: each reached from a fresh start, then
// changed by time, a tap at the centre and more time. One test per route, so that they run side
// by side and a failure names its panel.
class ProgramPanel : public Program, public ::testing::WithParamInterface<e2e::PanelRoute> {};

TEST_P(ProgramPanel, PictureEqualsAWholeRedrawAfterChanges) {
  const auto& [name, route, site] = GetParam();
  std::unique_ptr<e2e::LocalWebSite> web;
  if (!site.empty()) {
    web = std::make_unique<e2e::LocalWebSite>(site);
    ASSERT_NE(web->port(), 0);
  }
  const std::pair<int, int> sizes[] = {{1280, 720}, {2400, 1080}};
  for (const auto& [w, h] : sizes) {
    fs::remove_all(data_);
    if (web) {
      fs::create_directories(data_);
      Write(data_ / "ovisel.toml", e2e::SettingsForSite(*web));
    }
    std::string changes = "expect-redraw-same\nwait 0.2\nexpect-redraw-same\n";
    changes += "tap-at " + std::to_string(w / 2) + " " + std::to_string(h / 2) +
               "\nwait 0.1\nexpect-redraw-same\nwait 1\nexpect-redraw-same\n";
    ProgramRun r = Run({"--script", "-"}, "size " + std::to_string(w) + "x" + std::to_string(h) +
                                              "\nwait 1\n" + route + changes + "quit\n");
    std::istringstream lines(r.out);
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
      auto reply = nlohmann::json::parse(line);
      const std::string command = reply.value("command", "");
      // The way there must hold too, or the panel compared is not the one named.
      EXPECT_EQ(reply["ok"], true) << w << "x" << h << " " << name << ": " << reply;
      if (command == "expect-redraw-same") ++checked;
    }
    EXPECT_EQ(checked, 4) << w << "x" << h << " " << name << ": the run ended early (exit "
                          << r.exitCode << "): " << r.err;
  }
}

// A test name of letters and digits from the route's name ("Setting/Info (about)" ->
// "Setting_Info_about").
std::string RouteTestName(const ::testing::TestParamInfo<e2e::PanelRoute>& info) {
  std::string out;
  for (char c : info.param.name) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      out += c;
    } else if (!out.empty() && out.back() != '_') {
      out += '_';
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

INSTANTIATE_TEST_SUITE_P(Routes, ProgramPanel, ::testing::ValuesIn(PanelRoutes()), RouteTestName);

// The route file is read: a missing or emptied file must not pass as "no routes to test".
TEST(PanelRoutesFile, ListsTheRoutes) {
  EXPECT_GE(PanelRoutes().size(), 10u) << OVISEL_PANEL_ROUTES;
}
#endif
