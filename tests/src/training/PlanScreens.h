// The booted application with one vision user, a silent sound device that remembers what played,
// and the plan games opened through the catalogue's dispatcher from the Not-myopia menu.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "Shots.h"
#include "data/UserInfoMod.h"
#include "data/UserTestInfoMod.h"
#include "engine/Audio.h"
#include "gui/GButton.h"
#include "gui/GComponent.h"
#include "gui/GList.h"
#include "training/NotMyopiaChallengeCtrl.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"
#include "ui/Tools/GetTime.h"
#include "video/Help2Child.h"
#include "video/Tips.h"
#include "video/VideoConfig.h"

namespace training::testing {

using testing_support::AppHarness;

// Base fixture for the plan screen tests. A fatal failure in SetUp skips the test body, so derived
// tests may use host without checking it.
class PlanScreensTest : public ::testing::Test {
 protected:
  // Order matters: the silent device goes in after the boot, the user is stored before the menu
  // opens, and the log is cleared last so that tests find only their own lines.
  void SetUp() override {
    audio = std::make_shared<engine::SilentAudio>();
    ASSERT_TRUE(app.BootToInitOver());
    engine::Audio::Use(audio);
    if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
    ui::CtrlManager::ClosePanel("Login");
    data::UserInfoLst users;
    users.index = 0;
    data::UserInfo child;
    child.name = "小明";
    users.users.push_back(child);
    data::UserInfoMod::userInfoList(users);
    // The cast gives null if the panel is missing or of another type, which the next check
    // catches.
    host = dynamic_cast<NotMyopiaChallengeCtrl*>(
        ui::CtrlManager::ShowPanel(nullptr, "NotMyopiaChallenge"));
    ASSERT_NE(host, nullptr);
    app.RunFor(0.6);
    engine::Log::ClearCapture();
  }
  // The device is set globally and would otherwise outlast this fixture.
  void TearDown() override { engine::Audio::Use(nullptr); }

  // The first item of the catalogue of `type`, from any entry.
  static video::VideoInfo ItemOf(video::VideoEnum type) {
    if (!video::VideoConfig::inst()) return {};
    for (const auto& entry : video::VideoConfig::inst()->config)
      for (const auto& item : entry.child)
        if (item.type == type) return item;
    // A function that returns a value cannot use ASSERT, so the test is marked failed and goes on
    // with a default item.
    ADD_FAILURE() << "no item of type " << static_cast<int>(type);
    return {};
  }
  // Serves as a second queue entry, so that a result screen has a next item to count down to.
  static video::VideoInfo Placeholder() {
    video::VideoInfo p;
    p.type = video::VideoEnum::NotYetOpen;
    p.title = {"更多", "敬请期待"};
    return p;
  }
  // Today's completed keys of the current user.
  static std::vector<std::int32_t> DoneToday() {
    // Index 0 is the user stored by SetUp.
    const data::UserTestInfo info = data::UserTestInfoMod::GetUserTestInfo(0);
    const std::int64_t today = ui::GetTime::GetTodayTimeStamp(true);
    for (const auto& day : info.list)
      if (day.time == today) return day.completeList;
    return {};
  }
  bool TapPath(gui::GComponent* view, const std::string& path) {
    // A null view gives false, so the caller's assertion reports it instead of crashing.
    return view && app.Tap(view->GetChildByPath(path));
  }
  // Answers the open confirmation dialog.
  void Answer(bool quit) {
    // A failure here leaves this helper alone; the calling test carries on.
    ASSERT_NE(video::Tips::inst, nullptr);
    // The dialog needs time to open before its buttons are tapped, and to close afterwards.
    app.RunFor(0.6);
    ASSERT_TRUE(
        TapPath(video::Tips::inst->view().get(), quit ? "panel/Btn_Ok" : "panel/btn_close"));
    app.RunFor(0.6);
  }

  void Shot(const std::string& file) {
    EXPECT_TRUE(testing_support::Shot(app.root(), 1920, 1080, file));
  }

  AppHarness app;
  std::shared_ptr<engine::SilentAudio> audio;
  // Borrowed from the panel manager and not deleted here.
  NotMyopiaChallengeCtrl* host = nullptr;
};

}  // namespace training::testing
