// The desktop's host activity answering the application's own bridge: requests go out through
// PhoneEventScript, answers come back through EventDelegate at the start of a later frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "bridge/EventCode.h"
#include "bridge/EventDelegate.h"
#include "bridge/EventObject.h"
#include "bridge/PhoneEventScript.h"
#include "desktop/DesktopHost.h"
#include "desktop/HostStandIn.h"
#include "desktop/ScenarioDriver.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "ui/ToastSink.h"

using namespace desktop;
using nlohmann::ordered_json;

namespace {

// The space in the folder name is deliberate: the "settings" case below expects it back as `%20`
// in the opened address.
constexpr const char* kSettingsFile = "/tmp/ovisel data/ovisel.toml";

class StandIn : public ::testing::Test {
 protected:
  void SetUp() override { Make(Settings{}, ""); }
  // The toast sink holds a lambda that captures this fixture, so it has to be removed before the
  // fixture goes away.
  void TearDown() override {
    Destroy();
    ui::ToastSink::Install(nullptr);
    engine::Application::ClearOpenedUrls();
    engine::Log::StopCapture();
  }

  // A headless host (opened by its first frame, after `script`'s set-up lines), its stand-in,
  // and the application's bridge objects made after it, as start-up makes them.
  void Make(const Settings& settings, const std::string& script) {
    // A test may call Make again after SetUp has already done so; the earlier host and bridge
    // objects must be gone before the runtime is reset.
    Destroy();
    engine::Runtime::Reset();
    engine::Log::SetQuiet(true);
    engine::Log::StartCapture();
    engine::Log::ClearCapture();
    engine::Application::SetRecordOnly(true);
    engine::Application::ClearOpenedUrls();
    Options options;
    options.headless = true;
    options.width = 1280;
    options.height = 720;
    host_ = std::make_unique<DesktopHost>(options, settings);
    standIn_ = host_->InstallHostActivity(kSettingsFile);
    delegate_ = std::make_unique<bridge::EventDelegate>();
    script_ = std::make_unique<bridge::PhoneEventScript>();
    ui::ToastSink::Install(
        [this](const std::string& msg, std::int32_t) { toasts_.push_back(msg); });
    ScenarioDriver driver(*host_);
    std::istringstream in(script + "wait 0.1\n");
    std::ostringstream out, err;
    ASSERT_EQ(driver.RunFile(in, "s.txt", out, err), 0) << err.str();
  }

  // Releases the objects in the reverse of the order Make creates them, and does no harm when they
  // are still null, as on the first Make. `EventActionList` is static and survives the delegate,
  // so callbacks left in it would otherwise reach the next test.
  void Destroy() {
    script_.reset();
    delegate_.reset();
    standIn_.reset();
    host_.reset();
    bridge::EventDelegate::EventActionList.clear();
    toasts_.clear();
  }

  // Sends through `send` with a callback; checks that nothing arrives within the sending frame
  // and that the answer arrives on the next one. Returns the answer.
  ordered_json AnswerTo(const std::function<void(bridge::EventCallback)>& send) {
    // The callback writes into this local, so the answer has to arrive during the `Frame` call
    // below, before the function returns.
    std::vector<ordered_json> answers;
    send([&](const ordered_json& answer) { answers.push_back(answer); });
    EXPECT_TRUE(answers.empty()) << "answered inside the request";
    host_->Frame();
    // Exactly one, so a repeated answer fails as well as a missing one. An ASSERT cannot be used
    // in a function that returns a value; a missing answer is returned as null JSON.
    EXPECT_EQ(answers.size(), 1u);
    return answers.empty() ? ordered_json() : answers.front();
  }

  std::unique_ptr<DesktopHost> host_;
  std::shared_ptr<HostStandIn> standIn_;
  std::unique_ptr<bridge::EventDelegate> delegate_;
  std::unique_ptr<bridge::PhoneEventScript> script_;
  std::vector<std::string> toasts_;
};

}  // namespace

TEST_F(StandIn, AnswersEachAnsweredRequestOnTheNextFrame) {
  auto& send = *script_;
  const bridge::WxShareUrl share = bridge::PhoneEventScript::FixedShare();
  // `request` sends with the callback AnswerTo hands it, and `check` reads the answer that came
  // back.
  struct Case {
    const char* what;
    std::function<void(bridge::EventCallback)> request;
    std::function<void(const ordered_json&)> check;
  };
  const Case cases[] = {
      {"channel", [&](auto cb) { send.Init(cb); },
       [](const ordered_json& a) {
         EXPECT_EQ(a["EventCode"], 100);
         EXPECT_EQ(bridge::PhoneEventScript::ReadChannel(a), 3000);
       }},
      {"local videos", [&](auto cb) { send.LocalVideoList(cb); },
       [](const ordered_json& a) {
         EXPECT_EQ(a["EventCode"], 101);
         EXPECT_EQ(a["mVideoInfos"], ordered_json::array());
       }},
      {"screen facts", [&](auto cb) { send.GetScreenSize(cb); },
       [](const ordered_json& a) {
         EXPECT_EQ(a["EventCode"], 102);
         EXPECT_EQ(a["screenWidth"], 1280);
         // The answer's key is spelled `screenHight`, and the lookup must match it letter for
         // letter.
         EXPECT_EQ(a["screenHight"], 720);
         // SetUp passes default settings and no `dpi` line, so the headless density of 96 applies
         // to both axes.
         EXPECT_DOUBLE_EQ(a["xdpi"].get<double>(), 96);
         EXPECT_DOUBLE_EQ(a["ydpi"].get<double>(), 96);
         EXPECT_DOUBLE_EQ(a["screenInchesX"].get<double>(), 1280 / 96.0);
         // Inches are pixels over density: 720 / 96 = 7.5 high and 1280 / 96 = 13.33 wide, which
         // gives a diagonal of about 15.3.
         EXPECT_DOUBLE_EQ(a["screenInchesY"].get<double>(), 7.5);
         EXPECT_DOUBLE_EQ(a["screenInches"].get<double>(), std::hypot(1280 / 96.0, 7.5));
       }},
      {"share", [&](auto cb) { send.WxShareUrl(share, cb); },
       [&](const ordered_json& a) {
         EXPECT_EQ(a["EventCode"], 103);
         EXPECT_EQ(a["errCode"], 0);
         // Guards the `back()` below, which is undefined on an empty list.
         ASSERT_FALSE(standIn_->Clipboard().empty());
         EXPECT_EQ(standIn_->Clipboard().back(), share.url);
         EXPECT_TRUE(engine::Log::Contains(share.url));
       }},
      {"open app",
       [&](auto cb) {
         // `OpenApp` takes no callback, so the answer's receiver is registered under the event
         // code first; the other requests pass theirs directly.
         bridge::EventObject::SetReturnAction(bridge::EventCode::EVENT_OPEN_APP, cb);
         send.OpenApp("com.tencent.mm");
       },
       [&](const ordered_json& a) {
         EXPECT_EQ(a["EventCode"], 106);
         ASSERT_TRUE(a["ErrorMsg"].is_string());
         EXPECT_NE(a["ErrorMsg"].get<std::string>().find("com.tencent.mm"), std::string::npos);
         // The bridge shows the host's error as a toast.
         EXPECT_EQ(toasts_, std::vector<std::string>{a["ErrorMsg"].get<std::string>()});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.check(AnswerTo(c.request));
    // A callback is dropped once it has been answered; one left behind could take a later case's
    // answer.
    EXPECT_TRUE(bridge::EventDelegate::EventActionList.empty());
  }
}

TEST_F(StandIn, OneWayRequestsOpenOrCopyAndAnswerNothing) {
  // `opened` and `copied` are the exact lists a request must produce, so an empty one means that
  // nothing was opened or copied.
  struct Case {
    const char* what;
    std::function<void()> request;
    std::vector<std::string> opened;
    std::vector<std::string> copied;
  };
  auto& send = *script_;
  // Addresses are percent-encoded byte by byte in UTF-8, with the slashes kept: 文 becomes
  // `%E6%96%87`. A relative folder opens nothing.
  const Case cases[] = {
      {"root folder", [&] { send.OpenFolder("/"); }, {"file:///"}, {}},
      {"folder with spaces and Chinese",
       [&] { send.OpenFolder("/home/a b/文件"); },
       {"file:///home/a%20b/%E6%96%87%E4%BB%B6"},
       {}},
      {"relative folder", [&] { send.OpenFolder("docs"); }, {}, {}},
      {"settings", [&] { send.OpenSetting(); }, {"file:///tmp/ovisel%20data/ovisel.toml"}, {}},
      {"copy", [&] { send.Copy("wx_ovisel 客服"); }, {}, {"wx_ovisel 客服"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Application::ClearOpenedUrls();
    // The clipboard list keeps growing across cases, unlike the opened addresses cleared above, so
    // only entries past this count belong to the current case.
    const std::size_t copiedBefore = standIn_->Clipboard().size();
    c.request();
    EXPECT_EQ(standIn_->PendingAnswers(), 0u);
    EXPECT_EQ(engine::Application::OpenedUrls(), c.opened);
    const std::vector<std::string> copied(standIn_->Clipboard().begin() + copiedBefore,
                                          standIn_->Clipboard().end());
    EXPECT_EQ(copied, c.copied);
  }
  // Answers are delivered at the start of a frame, so one more frame would bring out any that a
  // case had queued.
  host_->Frame();
  EXPECT_FALSE(engine::Log::Contains("# onEventDelegate"));
}

TEST_F(StandIn, RequestsItCannotReadAreLoggedAndUnanswered) {
  // In turn: text that is not JSON, a code given as a string with the letter O in it, and two
  // numeric codes that get no answer.
  for (const char* request :
       {"not json", "{\"EventCode\":\"1O0\"}", "{\"EventCode\":999}", "{\"EventCode\":108}"}) {
    SCOPED_TRACE(request);
    // Each request must log its own `host: ` line; without clearing, a line from an earlier one
    // would satisfy the check.
    engine::Log::ClearCapture();
    // `Call` returns true even for these requests, so its result does not tell whether an answer
    // will follow.
    ASSERT_TRUE(script_->Call(request));
    EXPECT_EQ(standIn_->PendingAnswers(), 0u);
    EXPECT_TRUE(standIn_->Clipboard().empty());
    EXPECT_TRUE(engine::Log::Contains("host: ")) << "nothing logged";
  }
}

TEST_F(StandIn, ChannelAndDensityFollowTheSettingsAndTheScript) {
  struct Case {
    const char* what;
    // Zero stands for no density in the settings, and the headless host then reports 96.
    double settingsDpi;
    long long settingsChannel;
    std::string script;
    int channel;
    double dpi;
  };
  const Case cases[] = {
      {"headless defaults", 0, 3000, "", 3000, 96},
      {"calibrated density and channel in the settings", 401.5, 1999, "", 1999, 401.5},
      {"the script's lines win", 401.5, 1999, "dpi 300\nchannel 2500\n", 2500, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings settings;
    settings.ydpi = c.settingsDpi;
    settings.channel = c.settingsChannel;
    // Settings and set-up lines take effect only as a host is built and opened, so each case
    // builds a new one. This also replaces `script_`, so a reference taken before this call would
    // dangle.
    Make(settings, c.script);
    ordered_json channel = AnswerTo([&](auto cb) { script_->Init(cb); });
    EXPECT_EQ(bridge::PhoneEventScript::ReadChannel(channel), c.channel);
    ordered_json facts = AnswerTo([&](auto cb) { script_->GetScreenSize(cb); });
    EXPECT_DOUBLE_EQ(facts["ydpi"].get<double>(), c.dpi);
    // Only `ydpi` was set above, yet the horizontal density is expected to follow it; the script's
    // single `dpi` value likewise covers both axes.
    EXPECT_DOUBLE_EQ(facts["xdpi"].get<double>(), c.dpi);
    // With the script's 300 this is 720 / 300 = 2.4 inches, so the derived sizes must use the
    // overriding density and not the 401.5 from the settings.
    EXPECT_DOUBLE_EQ(facts["screenInchesY"].get<double>(), 720 / c.dpi);
  }
}
