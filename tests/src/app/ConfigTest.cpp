// Configuration: device kinds, the UI root's scaling, the quality setting, the serializer set-up
// and the loading panels.
#include <gtest/gtest.h>

#include <cmath>

#include "AppHarness.h"
#include "app/Startup.h"
#include "engine/BlurEffect.h"
#include "engine/Device.h"
#include "gui/GRoot.h"
#include "ui/Config.h"
#include "ui/CtrlManager.h"
#include "ui/LoadCtrl.h"
#include "ui/LoadingCtrl.h"

using testing_support::AppHarness;
using testing_support::AppOptions;

TEST(Config, DeviceKindFollowsTheChannel) {
  struct Case {
    std::int32_t channel;
    bool vr, box;
  };
  // The rows sit on the range edges: 1000 to 1999 is a headset, 2000 to 2999 a TV box, and 3000 is
  // neither.
  for (const Case& c : {Case{1000, true, false}, Case{1999, true, false}, Case{2000, false, true},
                        Case{2999, false, true}, Case{3000, false, false}}) {
    ui::Config::channel = c.channel;
    EXPECT_EQ(ui::Config::IsVR(), c.vr) << c.channel;
    EXPECT_EQ(ui::Config::IsBox(), c.box) << c.channel;
    EXPECT_EQ(ui::Config::IsVRorBox(), c.vr || c.box) << c.channel;
  }
  // The channel is static and outlives the test, so it is put back before another test reads it.
  ui::Config::Reset();
}

TEST(Config, UiRootIs1080UnitsHighWhateverTheWindow) {
  struct Case {
    int w, h;
    double width, scale;
  };
  // The width in units is the window width times 1080 / height: 1280 x 1080 / 720 = 1920, drawn at
  // scale 720 / 1080. A wider window gets more units across, not a larger scale.
  for (const Case& c : {Case{1920, 1080, 1920, 1.0}, Case{2400, 1080, 2400, 1.0},
                        Case{1280, 720, 1920, 720.0 / 1080}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    AppOptions options;
    options.windowWidth = c.w;
    options.windowHeight = c.h;
    AppHarness app(options);
    // The host hands over a root in window pixels; start-up makes the canvas.
    app.root().SetSize(c.w, c.h);
    // Scale 1 is set before Boot, so the scale checked below for the 720 window can only come from
    // start-up.
    app.root().SetScale(1, 1);
    app.Boot();
    EXPECT_DOUBLE_EQ(app.root().width(), c.width);
    EXPECT_DOUBLE_EQ(app.root().height(), 1080);
    EXPECT_NEAR(app.root().scaleX(), c.scale, 1e-9);
    EXPECT_NEAR(app.root().scaleY(), c.scale, 1e-9);
    // The loading panel fills the canvas.
    ASSERT_NE(ui::LoadingCtrl::loading, nullptr);
    EXPECT_DOUBLE_EQ(ui::LoadingCtrl::loading->view()->width(), c.width);
  }
}

TEST(Config, QualitySwitchesTheBlurAndSetsThirtyFrames) {
  struct Case {
    std::optional<std::int32_t> stored;
    int level;
    bool blur;
  };
  // With nothing stored the level falls back to 0, the same as a stored 0, and the blur stays off.
  // Level 2 turns it on.
  for (const Case& c : {Case{std::nullopt, 0, false}, Case{2, 2, true}, Case{0, 0, false}}) {
    AppOptions options;
    options.quality = c.stored;
    AppHarness app(options);
    // Starting from 60 makes the later check for 30 prove that booting sets the frame rate.
    engine::Device::SetTargetFrameRate(60);
    ASSERT_TRUE(app.BootToInitOver());
    EXPECT_EQ(engine::Device::QualityLevel(), c.level);
    EXPECT_EQ(engine::BlurEffect::Main().enabled, c.blur);
    EXPECT_EQ(engine::Device::TargetFrameRate(), 30);
    EXPECT_TRUE(app.LogHas(ui::Config::DeviceReport()));
  }
}

TEST(Config, DeviceReportListsTheFactsInOrder) {
  engine::GraphicsInfo g;
  g.deviceName = "GPU";
  g.deviceVersion = "API 3";
  g.deviceType = "soft";
  g.vendorId = 7;
  g.deviceId = 9;
  g.vendorName = "Maker";
  engine::Device::SetGraphics(g);
  engine::Device::OverrideSystemMemorySizeMb(2048);
  // The processor name is given but does not appear in the expected report, which lists just the
  // frequency and the core count.
  engine::Device::OverrideProcessor("cpu", 1800, 8);
  EXPECT_EQ(ui::Config::DeviceReport(),
            "获取设备GPU信息\nGPU\nAPI 3\nsoft\n7\n9\nMaker\n\n获取设备内存信息\n2048\n\n"
            "获取设备CPU信息\n1800\n8");
  // The graphics, memory and processor facts are set for the whole program, so they are cleared
  // for the tests that follow.
  engine::Device::Reset();
}

TEST(Startup, SerializerIsSetUpOnce) {
  // The set-up state is static and an earlier test may have booted the app already; without this
  // reset Initialize could skip the install and the count would stay 0.
  app::Startup::Reset();
  int installs = 0;
  // The callback holds a reference to the local counter, so it must not run once this test has
  // returned.
  app::Startup::SetGeneratedResolver({"GeneratedResolver", [&] { ++installs; }});
  app::Startup::Initialize();
  app::Startup::Initialize();
  EXPECT_EQ(installs, 1);
  EXPECT_TRUE(app::Startup::serializerRegistered);
  // The order is part of the check: the generated resolver comes before the standard one.
  EXPECT_EQ(app::Startup::DefaultResolvers(),
            (std::vector<std::string>{"GeneratedResolver", "StandardResolver"}));
  app::Startup::Reset();
}

TEST(LoadingPanels, AskingAgainRaisesTheOpenPanelAndResetsIt) {
  AppHarness app;
  ASSERT_TRUE(app.BootToInitOver());
  ui::LoadingCtrl* first = ui::LoadingCtrl::getCtrl(100);
  ASSERT_NE(first, nullptr);
  // Moves both value and maximum away from 0 and 100, so that the reset by the next getCtrl can be
  // seen.
  first->onLoad(70, 200);
  // Something else above it.
  auto cover = std::make_shared<gui::GComponent>();
  app.root().AddChild(cover);
  EXPECT_EQ(ui::LoadingCtrl::getCtrl(100), first);
  EXPECT_EQ(first->value(), 0);
  EXPECT_EQ(first->max(), 100);
  // The last child of the root is drawn on top. The cover took that place, so getCtrl has to move
  // the open panel back above it instead of making a second one.
  EXPECT_EQ(app.root().GetChildIndex(first->view().get()), app.root().numChildren() - 1);
  // A maximum of -1 means keep the current one, so it remains 100.
  first->onLoad(55, -1);
  EXPECT_EQ(first->max(), 100);

  first->Close();
  // Closing has three effects to check: the static pointer is cleared, the view is disposed and
  // the manager no longer lists the panel. Missing the first would leave the next getCtrl reusing
  // a closed panel.
  EXPECT_EQ(ui::LoadingCtrl::loading, nullptr);
  EXPECT_TRUE(first->view()->IsDisposed());
  EXPECT_FALSE(ui::CtrlManager::HasPanel("Loading"));

  ui::LoadCtrl* load = ui::LoadCtrl::getCtrl();
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->shownText(), "加载中 0%");
  load->onLoad(64);
  EXPECT_EQ(load->shownText(), "加载中 64%");
  // Asking again returns the same panel but puts its text back from 64% to 0%, the same reuse rule
  // as for LoadingCtrl.
  EXPECT_EQ(ui::LoadCtrl::getCtrl(), load);
  EXPECT_EQ(load->shownText(), "加载中 0%");
  load->Close();
  EXPECT_EQ(ui::LoadCtrl::Load, nullptr);
  EXPECT_FALSE(ui::CtrlManager::HasPanel("Load"));
}
