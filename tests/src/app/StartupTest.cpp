// Start-up of the real application, headless, against a scripted host.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "AppHarness.h"
#include "app/Main.h"
#include "bridge/PhoneEventScript.h"
#include "data/SaveData.h"
#include "data/SettingMod.h"
#include "engine/BlurEffect.h"
#include "engine/Device.h"
#include "engine/Scene.h"
#include "gui/GRoot.h"
#include "ui/AudioHelper.h"
#include "ui/Config.h"
#include "ui/CtrlManager.h"
#include "ui/Gfgui.h"
#include "ui/LoadingCtrl.h"
#include "ui/Tools/Screen.h"

using nlohmann::ordered_json;
using testing_support::AppHarness;
using testing_support::AppOptions;

namespace {

// Counts the recorded requests that carry this code. A comparison adds 1 or 0, and a request
// without an EventCode reads as -1, so it doesn't match any of the codes the tests pass.
int RequestsOf(const testing_support::ScriptedHost& host, int code) {
  int n = 0;
  for (const auto& r : host.requests) n += r.value("EventCode", -1) == code;
  return n;
}

// An in-memory store that tells a callback about each SetString. The base call comes first, so by
// the time the callback runs the new value is already stored. Writes made through other setters
// are not intercepted here.
class WatchedPrefs : public engine::MemoryPlayerPrefs {
 public:
  // May stay empty; SetString tests it first, because calling an empty std::function throws.
  std::function<void()> onWrite;
  void SetString(const std::string& key, const std::string& value) override {
    MemoryPlayerPrefs::SetString(key, value);
    if (onWrite) onWrite();
  }
};

}  // namespace

// Samples the loading bar from two sides, log lines and preference writes, because a step that
// logs nothing would otherwise pass unseen. The first six distinct values must match the chain
// exactly; later ones belong to the login screen and are not compared.
TEST(Startup, ProgressFollowsTheChainAndEndsOnLogin) {
  AppOptions options;
  options.hostDelayFrames = 3;
  AppHarness app(options);
  // The bar's value at every log line and every preference write: each step leaves its value
  // behind, in order.
  std::vector<double> values;
  // Keeps a value only when it differs from the last one kept, so samples of 0, 0, 10, 10, 15
  // leave 0, 10, 15. Negative values are not recorded, and a value that returns after another one
  // is kept again, which lets a step backwards show up.
  auto note = [&] {
    double v = app.LoadingValue();
    if (v >= 0 && (values.empty() || values.back() != v)) values.push_back(v);
  };
  // The sink holds references to locals of this test, so its id is kept and the sink is removed
  // once the run is over.
  int sink = engine::Log::AddSink([&](const engine::LogLine&) { note(); });
  auto prefs = std::make_shared<WatchedPrefs>();
  prefs->onWrite = note;
  // Has to be in place before Boot, otherwise the writes made during start-up would go to another
  // store and their bar values would be missed.
  engine::PlayerPrefs::Use(prefs);
  app.Boot();
  // Boot alone leaves the bar at 0; the later values appear only as RunUntil advances the
  // application.
  EXPECT_EQ(app.LoadingValue(), 0);
  EXPECT_EQ(ui::LoadingCtrl::loading->max(), 100);
  EXPECT_TRUE(app.RunUntil([&] { return app.LogHas("Init Over"); }));
  engine::Log::RemoveSink(sink);
  // The login screen, once it exists, reuses the panel for its own build afterwards.
  ASSERT_GE(values.size(), 6u);
  // The size was asserted just above, since begin() + 6 on a shorter vector would be undefined.
  EXPECT_EQ(std::vector<double>(values.begin(), values.begin() + 6),
            (std::vector<double>{0, 10, 15, 20, 30, 40}));

  EXPECT_LT(app.LogIndex("Init Start"), app.LogIndex("Init Over"));
  EXPECT_LT(app.LogIndex("准备实例化 Login"), app.LogIndex("Init Over"));
  // LogIndex gives -1 for a line that was not logged, so this checks presence, not order.
  EXPECT_GE(app.LogIndex("AddCtrl Over"), 0);
  EXPECT_TRUE(ui::CtrlManager::HasPanel("Login"));
  // Having the panel registered does not mean its controller exists, so both outcomes are
  // accepted. With a controller the loading panel is gone; without one it stays at 40, the last
  // value of the chain.
  if (ui::CtrlManager::ctrlList.contains("Login")) {
    EXPECT_EQ(ui::LoadingCtrl::loading, nullptr);  // closed by the login screen
  } else {
    // No login screen in this build: the registry reports it and the loading panel stays.
    EXPECT_TRUE(app.LogHas("Login is nil !!!!!!!!!!!!!!!!"));
    EXPECT_EQ(app.LoadingValue(), 40);
  }
  // The preference defaults were written (quality 0 among them).
  EXPECT_TRUE(data::SaveData::HasKey(data::SettingMod::keyQualitySettings));
  // The whole start-up asks for the channel exactly once.
  EXPECT_EQ(RequestsOf(app.host(), 100), 1);
}

TEST(Startup, SceneObjectsExistBeforeTheFileListIsAskedFor) {
  AppHarness app;
  int made = 0;
  bool bridgeReady = false;
  // The callback runs in the middle of start-up, when the bridge and the audio helper must already
  // exist but the controllers must not have been added. It only records what it saw; the counter
  // afterwards proves that it ran, and ran once.
  ASSERT_TRUE(app.BootToInitOver(5, [&] {
    ++made;
    bridgeReady = bridge::PhoneEventScript::inst != nullptr && ui::AudioHelper::inst != nullptr;
    EXPECT_EQ(app.LogIndex("AddCtrl Over"), -1);
  }));
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(bridgeReady);
  EXPECT_EQ(&app::Main::Start(), app::Main::inst);  // a second start changes nothing
  EXPECT_TRUE(app.LogHas("the application is started already"));
}

// With the answer reset the host receives request 100 and never replies. The bar then rests at 10,
// the channel keeps its initial 1000 and no preference defaults are written, which shows that all
// of that work waits for the answer.
TEST(Startup, StopsAtTenWhileTheHostIsSilent) {
  AppOptions options;
  options.channelAnswer.reset();
  AppHarness app(options);
  app.Boot();
  app.RunFor(5);
  EXPECT_EQ(app.LoadingValue(), 10);
  EXPECT_EQ(RequestsOf(app.host(), 100), 1);
  EXPECT_FALSE(app.LogHas("Init Start"));
  EXPECT_EQ(ui::Config::channel, 1000);
  EXPECT_FALSE(data::SaveData::HasKey(data::SettingMod::keyQualitySettings));
}

// The file list comes before any talk with the host: without it the bar stays at 0, no request is
// sent and the loading screen is the only one open.
TEST(Startup, WithoutAFileListNothingContinues) {
  AppOptions options;
  options.fileListMissing = true;
  AppHarness app(options);
  app.Boot();
  app.RunFor(3);
  EXPECT_TRUE(app.LogHas("致命错误,无法获取到文件配置"));
  EXPECT_EQ(app.LoadingValue(), 0);
  EXPECT_TRUE(app.host().requests.empty());
  EXPECT_EQ(app.Screens(), (std::vector<std::string>{"Loading"}));
}

// The channel may come as decimal text or as a JSON number; "2500" and 3000 both have to end up as
// an integer in Config.
TEST(Startup, ChannelIsReadFromTheAnswer) {
  struct Case {
    ordered_json channel;
    std::int32_t expected;
  };
  for (const Case& c : {Case{"2500", 2500}, Case{"1999", 1999}, Case{3000, 3000}}) {
    SCOPED_TRACE(c.channel.dump());
    AppOptions options;
    options.channelAnswer = ordered_json{{"EventCode", 100}, {"channel", c.channel}};
    AppHarness app(options);
    ASSERT_TRUE(app.BootToInitOver());
    EXPECT_EQ(ui::Config::channel, c.expected);
    // The channel number has a line of its own, between the two start-up lines.
    const int line = app.LogIndex(std::to_string(c.expected), app.LogIndex("Init Start"));
    // The search begins at the "Init Start" line, so the same digits in an earlier line cannot be
    // taken for the channel's own line.
    EXPECT_GT(line, 0);
    EXPECT_LT(line, app.LogIndex("Init Over"));
  }
}

// One channel per kind of device: 3000 keeps touch mode with one camera, 2500 leaves touch mode
// but still has one camera, and 1999 leaves it and gets two. Touch mode and camera count are
// therefore separate decisions, and the middle case is the one that tells them apart.
TEST(Startup, AHeadsetBuildsTheStereoRigAndABoxOrHeadsetLeavesTouchMode) {
  struct Case {
    const char* channel;
    bool touchScreen;
    std::size_t cameras;
  };
  for (const Case& c : {Case{"3000", true, 1}, Case{"2500", false, 1}, Case{"1999", false, 2}}) {
    SCOPED_TRACE(c.channel);
    AppOptions options;
    options.channelAnswer = ordered_json{{"EventCode", 100}, {"channel", c.channel}};
    AppHarness app(options);
    ASSERT_TRUE(app.BootToInitOver());
    EXPECT_EQ(app.root().touchScreen, c.touchScreen);
    EXPECT_EQ(app.LogHas("touchScreen:False"), !c.touchScreen);
    ASSERT_TRUE(app.root().world);
    const engine::Scene& scene = *app.root().world;
    EXPECT_EQ(scene.Cameras().size(), c.cameras);
    const engine::SceneObject* stage = const_cast<engine::Scene&>(scene).Find("Stage");
    // Asserted rather than expected, because the next checks dereference the pointer.
    ASSERT_TRUE(stage);
    EXPECT_NEAR(stage->localPosition.z, ui::Config::rootDepth, 1e-9);
    // Only the headset's interface is squeezed for side-by-side viewing.
    EXPECT_EQ(stage->localScale.x, c.cameras == 2 ? 0.5 : 1.0);
  }
}

// Covers a missing channel, text that is not a number and text with a fraction. The answer itself
// is accepted, so "Init Start" is logged, but the chain ends there with the bar at 10 and the
// channel still 1000.
TEST(Startup, AnswerWithoutAUsableChannelStopsAtTen) {
  for (const ordered_json& answer :
       {ordered_json{{"EventCode", 100}}, ordered_json{{"EventCode", 100}, {"channel", "abc"}},
        ordered_json{{"EventCode", 100}, {"channel", "30.5"}}}) {
    SCOPED_TRACE(answer.dump());
    AppOptions options;
    options.channelAnswer = answer;
    AppHarness app(options);
    app.Boot();
    app.RunFor(2);
    EXPECT_TRUE(app.LogHas("Init Start"));
    EXPECT_TRUE(app.LogHas("start-up stops: the host's answer carries no decimal channel"));
    EXPECT_FALSE(app.LogHas("Init Over"));
    EXPECT_EQ(app.LoadingValue(), 10);
    EXPECT_EQ(ui::Config::channel, 1000);
  }
}

TEST(Startup, MalformedHostAnswersAreLoggedAndIgnored) {
  AppOptions options;
  options.channelAnswer.reset();
  AppHarness app(options);
  app.Boot();
  // Lets start-up reach the point where it waits for the channel, so that the bad answers arrive
  // while a callback is there to be triggered by mistake.
  app.RunFor(0.5);
  app.host().PostAnswer(R"({"channel":"3000"})");
  app.host().PostAnswer(R"({"EventCode":"hundred","channel":"3000"})");
  app.host().PostAnswer("not json");
  app.RunFor(1);
  EXPECT_FALSE(app.LogHas("Init Start"));
  EXPECT_EQ(app.LoadingValue(), 10);
  // Once the real answer comes, start-up goes on.
  app.host().PostAnswer(R"({"EventCode":100,"channel":"3000"})");
  // The wait for code 100 must have survived the three bad answers; had one of them used it up,
  // this answer would find no callback and start-up would hang.
  EXPECT_TRUE(app.RunUntil([&] { return app.LogHas("Init Over"); }, 1));
}

// Screen facts are requested during start-up but nothing depends on them, so the answer may come
// after "Init Over". Fields that the answer leaves out keep their defaults.
TEST(Startup, ScreenFactsComeWheneverTheHostAnswers) {
  AppOptions options;
  options.screenAnswer.reset();
  AppHarness app(options);
  ASSERT_TRUE(app.BootToInitOver());
  EXPECT_EQ(ui::Tools::Screen::inst, nullptr);  // start-up did not wait for them
  EXPECT_EQ(RequestsOf(app.host(), 102), 1);

  app.host().PostAnswer(R"({"EventCode":102,"ydpi":401,"screenWidth":2400})");
  app.RunFor(0.2);
  ASSERT_NE(ui::Tools::Screen::inst, nullptr);
  EXPECT_EQ(ui::Tools::Screen::inst->ydpi, 401);
  EXPECT_EQ(ui::Tools::Screen::inst->screenWidth, 2400);
  EXPECT_EQ(ui::Tools::Screen::inst->xdpi, 480);  // not in the answer: the default
  EXPECT_TRUE(app.LogHas(ui::Tools::Screen::inst->ToJson().dump()));
}

TEST(Startup, BadUiFilesAreReportedAndStartUpGoesOn) {
  struct Case {
    const char* what;
    AppOptions options;
    const char* line;
  };
  AppOptions spaces;
  spaces.filesList = "basics, basics_res,loading,loading_res,toast,toast_res,load,load_res";
  AppOptions unknown;
  unknown.filesList = "basics,basics_res,loading,loading_res,toast,toast_res,nosuch_res";
  AppOptions missing;
  // An empty optional stands for a file that cannot be read, while the next case has a file that
  // is there but breaks off in the middle of its JSON. The two must give different log lines.
  missing.uiFiles["basics"] = std::nullopt;
  AppOptions malformed;
  malformed.uiFiles["basics"] = "{\"name\": \"Basics\", \"items\": [";
  for (const Case& c :
       {Case{"stray spaces", spaces, "UI/files.txt entry \" basics_res\" has stray spaces"},
        Case{"unknown name", unknown, "UI/files.txt names \"nosuch_res\""},
        Case{"missing package file", missing, "UI package Basics: cannot read its file"},
        Case{"malformed package file", malformed, "UI package Basics is not loaded"}}) {
    SCOPED_TRACE(c.what);
    AppHarness app(c.options);
    ASSERT_TRUE(app.BootToInitOver());
    EXPECT_TRUE(app.LogHas(c.line));
  }
}

// The "_res" file joins a package only if the file list names it. This list has "toast" but not
// "toast_res", so Toast gets one entry where Basics and Loading get two.
TEST(Startup, PackagesTakeTheirResourceFileOnlyWhenListed) {
  AppOptions options;
  options.filesList = "basics,basics_res,loading,loading_res,toast,load";
  AppHarness app(options);
  ASSERT_TRUE(app.BootToInitOver());
  ui::Gfgui::LoadPackage("Toast", false);
  EXPECT_EQ(ui::Gfgui::PackageLst["Basics"], (std::vector<std::string>{"basics", "basics_res"}));
  EXPECT_EQ(ui::Gfgui::PackageLst["Loading"], (std::vector<std::string>{"loading", "loading_res"}));
  EXPECT_EQ(ui::Gfgui::PackageLst["Toast"], (std::vector<std::string>{"toast"}));
  // A second load of a loaded package only warns.
  ui::Gfgui::LoadPackage("Toast", true);
  EXPECT_TRUE(app.LogHas("请勿重复加载资源Toast"));
}

// A store that had to be replaced at start is told once, with where its copy is.
TEST(Startup, AStoreMovedAsideIsToldOnce) {
  AppHarness app;
  auto prefs = std::make_shared<engine::MemoryPlayerPrefs>();
  prefs->SetDamagedCopy("/data/prefs.sqlite.damaged-20260101T000000Z");
  // Put in place before booting, so start-up finds the damaged copy's path already set.
  engine::PlayerPrefs::Use(prefs);
  ASSERT_TRUE(app.BootToInitOver());
  EXPECT_EQ(app.Toasts(),
            (std::vector<std::string>{std::string(app::Main::kDamagedStoreToast) +
                                      "/data/prefs.sqlite.damaged-20260101T000000Z"}));
  // Telling the user clears the path, so a later start on the same store has nothing left to tell.
  EXPECT_EQ(prefs->DamagedCopy(), "");
}
