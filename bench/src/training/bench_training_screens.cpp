// Frames of the training screens in the booted application, headless at 1920x1080 on a software
// surface: the catalogue carousel while it turns (every card in perspective, turned and scaled
// anew each frame), and the Shuttle game's 9x9 grid.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "BootedApp.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "app/Main.h"
#include "engine/HostActivity.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "gui/EngineLink.h"
#include "gui/GList.h"
#include "gui/GRoot.h"
#include "gui/Renderer.h"
#include "training/ShuttleCtrl.h"
#include "training/ShuttleGameingCtrl.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"
#include "video/Help2Child.h"
#include "video/VideoConfig.h"
#include "video/VideoCtrl.h"

namespace {

using App = benchsupport::BootedApp;

// Each iteration drags the carousel by 12 units (as a finger does) and runs and draws the frame.
// Argument 0 is the catalogue as it is; for comparison, 1 hides the cards and 2 draws them flat.
void BM_CarouselTurningFrame(benchmark::State& state) {
  App app;
  if (!app.Boot()) {
    state.SkipWithError("the application did not start");
    return;
  }
  auto* video = dynamic_cast<video::VideoCtrl*>(ui::CtrlManager::ShowPanel(nullptr, "Video"));
  if (!video || !video->List()) {
    state.SkipWithError("the catalogue did not open");
    return;
  }
  for (int i = 0; i < 20; ++i) app.Step();
  gui::GList* list = video->List();
  const int mode = static_cast<int>(state.range(0));
  for (auto _ : state) {
    list->HandleDrag({-12, 0}, false);
    for (int i = 0; i < list->numChildren(); ++i) {
      if (mode == 1) list->GetChildAt(i)->SetVisible(false);
      if (mode == 2) list->GetChildAt(i)->SetRotationY(0);
    }
    app.Step();
  }
  int turned = 0;
  for (int i = 0; i < list->numChildren(); ++i) turned += list->GetChildAt(i)->rotationY() != 0;
  state.counters["cards"] = list->numChildren();
  state.counters["turned"] = turned;
}
BENCHMARK(BM_CarouselTurningFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The play screen with the first 9x9 grid, one frame each iteration.
void BM_ShuttleLargestGridFrame(benchmark::State& state) {
  App app;
  if (!app.Boot()) {
    state.SkipWithError("the application did not start");
    return;
  }
  video::VideoInfo schulte;
  for (const auto& entry : video::VideoConfig::inst()->config)
    for (const auto& item : entry.child)
      if (item.type == video::VideoEnum::Schulte) schulte = item;
  auto* hall = ui::CtrlManager::ShowPanel(nullptr, "Hall");
  video::Help2Child::To(hall, {schulte});
  for (int i = 0; i < 20; ++i) app.Step();
  if (!training::ShuttleCtrl::inst) {
    state.SkipWithError("the Shuttle game did not open");
    return;
  }
  gui::EventContext context;
  training::ShuttleCtrl::inst->Btn_Start(context);
  training::Shuttle::GameingCtrl* play = training::Shuttle::GameingCtrl::inst;
  if (!play) {
    state.SkipWithError("the Shuttle play screen did not open");
    return;
  }
  play->run.level = 6;
  play->run.NewGrid();
  play->UpdateLevelInfo();
  for (int i = 0; i < 20; ++i) app.Step();
  state.counters["cells"] = play->List()->numChildren();
  for (auto _ : state) app.Step();
}
BENCHMARK(BM_ShuttleLargestGridFrame)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
