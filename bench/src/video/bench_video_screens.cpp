// The player screen "VideoPlay" of the booted application, headless at 1920x1080 on a software
// surface.
// - Start: from opening the screen on a bundled clip to its first picture drawn, frames run as
//   fast as they go; the first run of the process loads libmpv in that time (it is loaded on
//   first use), the later ones find it loaded; and opened from the catalogue a second after it
//   appeared, as a family does (the catalogue starts loading the library).
// - Frame: the bundled 1280x720 clip played in real time: mpv decodes on its threads and the
// player's render thread scales each picture to the size it is shown at, while the frame loop
// runs at 30 frames a second. Each frame is timed whole — the screen's update (clock texts, bars,
// keys), the upload of the newest picture and a full redraw of the screen — and the frames that
// uploaded a new picture are the figure, split into the opening and the controls' fades, the
// controls hidden and the controls shown (again, at two seconds).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "BootedApp.h"
#include "engine/VideoPlayer.h"
#include "ui/CtrlManager.h"
#include "video/VideoPlayCtrl.h"
#include "video/VideoPlayerComponent.h"

namespace {

using App = benchsupport::BootedApp;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Percentile95(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() * 95 / 100];
}

video::VideoInfo BundledClip() {
  video::VideoInfo item;
  item.title = {"放松眼睛", ""};
  item.type = video::VideoEnum::D2;
  item.videoIndex = 104;
  item.path = "videos/clip_flat.mp4";
  return item;
}

// Opens the player screen and runs frames until its first picture is drawn; the milliseconds.
double OpenToFirstPicture(App& app, ui::ParentCtrl* hall) {
  const long long before = app.renderer->stats.videoUploads;
  const auto t0 = Clock::now();
  if (!video::VideoPlayCtrl::Instantiate(hall, {BundledClip()})) return -1;
  while (app.renderer->stats.videoUploads == before &&
         Clock::now() - t0 < std::chrono::seconds(5)) {
    app.Step();
    if (app.renderer->stats.videoUploads == before)
      std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return app.renderer->stats.videoUploads == before ? -1 : Ms(Clock::now() - t0);
}

void CloseThePlayer(App& app) {
  if (video::VideoPlayCtrl::inst) video::VideoPlayCtrl::inst->Close(true);
  for (int i = 0; i < 20; ++i) app.Step();
}

void BM_StartBundledVideo(benchmark::State& state) {
  engine::VideoPlayer::SetClock(engine::VideoClock::RealTime);
  App app(1920, 1080);
  if (!app.Boot()) {
    state.SkipWithError("the application did not start");
    return;
  }
  ui::ParentCtrl* hall = ui::CtrlManager::ShowPanel(nullptr, "Hall");
  for (int i = 0; i < 20; ++i) app.Step();
  const bool cold = !engine::VideoPlayer::LibraryLoaded();
  std::vector<double> warm;
  double first = 0;
  for (auto _ : state) {
    const double ms = OpenToFirstPicture(app, hall);
    if (ms < 0) {
      state.SkipWithError("no picture");
      return;
    }
    if (first == 0) {
      first = ms;
    } else {
      warm.push_back(ms);
    }
    state.SetIterationTime(ms / 1000);
    CloseThePlayer(app);
  }
  state.counters["first_ms"] = first;
  state.counters["library_loaded_in_first"] = cold ? 1 : 0;
  state.counters["later_ms_median"] = Median(warm);
}
// First: the process has not loaded libmpv yet.
BENCHMARK(BM_StartBundledVideo)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

// The way a family starts one: the catalogue opens (and starts loading the player's library),
// a second passes on it, then the video opens. Cold only when it is the process's first
// benchmark (--benchmark_filter=FromTheCatalogue); the counter says.
void BM_StartBundledVideoFromTheCatalogue(benchmark::State& state) {
  engine::VideoPlayer::SetClock(engine::VideoClock::RealTime);
  App app(1920, 1080);
  if (!app.Boot()) {
    state.SkipWithError("the application did not start");
    return;
  }
  const bool cold = !engine::VideoPlayer::LibraryLoaded();
  ui::ParentCtrl* catalogue = ui::CtrlManager::ShowPanel(nullptr, "Video");
  if (!catalogue) {
    state.SkipWithError("the catalogue did not open");
    return;
  }
  auto next = Clock::now();
  for (int i = 0; i < 30; ++i) {
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(App::kFrame));
    std::this_thread::sleep_until(next);
    app.Step();
  }
  for (auto _ : state) {
    const double ms = OpenToFirstPicture(app, catalogue);
    if (ms < 0) {
      state.SkipWithError("no picture");
      return;
    }
    state.SetIterationTime(ms / 1000);
    state.counters["first_ms"] = ms;
    CloseThePlayer(app);
  }
  state.counters["library_loaded_by_the_catalogue"] = cold ? 1 : 0;
}
BENCHMARK(BM_StartBundledVideoFromTheCatalogue)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_PlayerScreenFrame1920x1080(benchmark::State& state) {
  engine::VideoPlayer::SetClock(engine::VideoClock::RealTime);
  App app(1920, 1080);
  if (!app.Boot()) {
    state.SkipWithError("the application did not start");
    return;
  }
  ui::ParentCtrl* hall = ui::CtrlManager::ShowPanel(nullptr, "Hall");
  for (int i = 0; i < 20; ++i) app.Step();
  for (auto _ : state) {
    if (!video::VideoPlayCtrl::Instantiate(hall, {BundledClip()})) {
      state.SkipWithError("the player screen did not open");
      return;
    }
    engine::VideoPlayer* player = video::VideoPlayerComponent::vp;
    std::vector<double> all, opening, shown, hidden;
    long long frames = 0;
    bool shownAgain = false;
    const auto start = Clock::now();
    auto next = start;
    // A single video closes its screen at its end.
    while (video::VideoPlayCtrl::inst && Clock::now() - start < std::chrono::seconds(15)) {
      next +=
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(App::kFrame));
      std::this_thread::sleep_until(next);
      const double at = std::chrono::duration<double>(Clock::now() - start).count();
      // The controls hide after a second; at two seconds they are shown again (as a tap does).
      if (at >= 2 && !shownAgain) {
        video::VideoPlayCtrl::inst->Show();
        shownAgain = true;
      }
      const bool hiddenNow = video::VideoPlayCtrl::inst->isHide;
      // The opening animation and the controls' fades draw the screen scaled or see-through.
      const bool settled = (at >= 1.4 && at < 2) || at >= 2.4;
      const long long before = app.renderer->stats.videoUploads;
      const auto t0 = Clock::now();
      app.Step();
      const double ms = Ms(Clock::now() - t0);
      ++frames;
      if (app.renderer->stats.videoUploads > before) {
        all.push_back(ms);
        (!settled ? opening : hiddenNow ? hidden : shown).push_back(ms);
      }
    }
    const engine::VideoStats s = player->stats();
    state.SetIterationTime(Median(all) / 1000);
    state.counters["frame_ms_median"] = Median(all);
    state.counters["frame_ms_p95"] = Percentile95(all);
    state.counters["opening_and_fades_ms_median"] = Median(opening);
    state.counters["controls_shown_ms_median"] = Median(shown);
    state.counters["controls_hidden_ms_median"] = Median(hidden);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames_uploaded"] = static_cast<double>(all.size());
    state.counters["superseded"] = static_cast<double>(s.framesSuperseded);
    for (int i = 0; i < 10; ++i) app.Step();
  }
}
BENCHMARK(BM_PlayerScreenFrame1920x1080)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
