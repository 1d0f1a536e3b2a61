// The acuity-history panel in the booted application, headless at 1920x1080: one whole frame
// (runtime step and drawing on a software surface) while its ten rows scroll back and forth, as
// the renderer draws it (the still layers under the panel copied from the picture it keeps of
// them) and from nothing.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "BootedApp.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Main.h"
#include "data/UserInfoMod.h"
#include "engine/HostActivity.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "gui/EngineLink.h"
#include "gui/GList.h"
#include "gui/GRoot.h"
#include "gui/Renderer.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"
#include "users/CalendarRules.h"
#include "users/VisionUserTestInfoCtrl.h"

namespace {

class HistoryPanel : public benchsupport::BootedApp {
 public:
  // Start-up, one child with fourteen test days, the settings screen and its history panel.
  bool Open() {
    if (!Boot()) return false;
    data::UserInfoLst users;
    users.index = 0;
    users.users.emplace_back();
    users.users[0].name = "小明";
    users.users[0].gender = "男";
    for (int day = 1; day <= 14; ++day) {
      data::UserTest test;
      test.time = users::CalendarRules::MidnightSeconds({2026, 11, day}) + 10 * 3600;
      test.distance = "3m";
      test.left = day % 14;
      test.right = (day + 3) % 14;
      users.users[0].list.push_back(test);
    }
    data::UserInfoMod::userInfoList(users);
    auto* setting = ui::CtrlManager::ShowPanel(nullptr, "Setting");
    if (!setting) return false;
    for (int i = 0; i < 20; ++i) Step();
    panel = users::VisionUserTestInfoCtrl::Instantiate(
        setting, [] {}, 0);
    for (int i = 0; i < 20; ++i) Step();
    return panel && panel->binding()->m_panel->m_List_Info->numItems() == 10;
  }

  users::VisionUserTestInfoCtrl* panel = nullptr;
};

// One booted application for every run, opened once (a boot costs far more than the frames
// measured) and never torn down.
HistoryPanel* Shared() {
  static HistoryPanel* history = [] {
    auto* made = new HistoryPanel;
    if (!made->Open()) made->panel = nullptr;
    return made;
  }();
  return history->panel ? history : nullptr;
}

void BM_HistoryPanelScrollingFrame(benchmark::State& state) {
  HistoryPanel* shared = Shared();
  if (!shared) {
    state.SkipWithError("the history panel did not open with ten rows");
    return;
  }
  HistoryPanel& history = *shared;
  auto* list = history.panel->binding()->m_panel->m_List_Info;
  state.counters["rows"] = list->numItems();
  int frame = 0;
  for (auto _ : state) {
    // A new animated step every few frames, so that every measured frame moves the rows.
    if (frame++ % 8 == 0) {
      const bool atEnd = list->scrollPercent() > 0.5;
      list->SetScrollPercent(atEnd ? 0.0 : 1.0, true);
    }
    history.Step();
  }
  state.counters["backdrops_made"] = static_cast<double>(history.renderer->stats.backdropsMade);
  state.counters["backdrop_copies"] = static_cast<double>(history.renderer->stats.backdropCopies);
}
BENCHMARK(BM_HistoryPanelScrollingFrame)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The same frames drawn from nothing: no picture of the still layers kept between them (what
// the first frame after the layers under the panel change costs).
void BM_HistoryPanelScrollingFrameFromNothing(benchmark::State& state) {
  HistoryPanel* shared = Shared();
  if (!shared) {
    state.SkipWithError("the history panel did not open with ten rows");
    return;
  }
  HistoryPanel& history = *shared;
  auto* list = history.panel->binding()->m_panel->m_List_Info;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 8 == 0) {
      const bool atEnd = list->scrollPercent() > 0.5;
      list->SetScrollPercent(atEnd ? 0.0 : 1.0, true);
    }
    history.renderer->ForgetBackdrop();
    history.Step();
  }
}
BENCHMARK(BM_HistoryPanelScrollingFrameFromNothing)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
