// The video player in real time, window-less (software renderer):
// - starting a bundled clip to its first picture, libmpv's loading included (the first
//   benchmark of the process, so the library is not loaded yet), and again once it is;
// - a 720p clip played through at 60 frames a second with every finished frame taken and
//   uploaded (framesSuperseded counts frames the upload path dropped);
// - the frame loop's cost (poll, take, upload, draw) of a 1920x1080 frame of a stand-in player
//   scene; the player screen itself, in the booted application, is bench_video_screens.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/VideoPlayer.h"
#include "gui/Gui.h"
#include "gui/Renderer.h"

namespace {

using Clock = std::chrono::steady_clock;
const std::string kClip = std::string(OVISEL_BENCH_ASSET_DIR) + "/videos/clip_flat.mp4";

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A player screen: the picture over the whole window, a control bar, a progress bar and the time.
struct PlayerScene {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::shared_ptr<gui::GRoot> root;
  std::shared_ptr<gui::GTextField> time;
  std::shared_ptr<gui::GGraph> bar;
  gui::Renderer renderer;

  PlayerScene(int w, int h) {
    engine::Log::SetQuiet(true);
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    root = gui::GRoot::Create();
    root->FitWindow(w, h);
    double width = root->width();
    auto video = std::make_shared<gui::GLoader>();
    video->SetSize(width, 1080);
    video->SetFill(gui::FillType::Scale);
    video->SetAlign(gui::AlignType::Center);
    video->SetVerticalAlign(gui::VertAlignType::Middle);
    video->SetURL("video://bench");
    root->AddChild(video);
    auto panel = std::make_shared<gui::GGraph>();
    panel->DrawRect(width, 220, 0, gui::kBlack, 0x00000080u);
    panel->SetXY(0, 860);
    root->AddChild(panel);
    bar = std::make_shared<gui::GGraph>();
    bar->DrawRect(1200, 24, 0, gui::kBlack, 0x66CCFFFFu);
    bar->SetXY(390, 948);
    root->AddChild(bar);
    time = std::make_shared<gui::GTextField>();
    time->SetFontSize(36);
    time->SetXY(1600, 930);
    root->AddChild(time);
  }
  ~PlayerScene() {
    root.reset();
    renderer.ClearCache();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  void Frame(const engine::VideoPlayer& player) {
    int s = static_cast<int>(player.time());
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d/00:04", s / 60, s % 60);
    time->SetText(text);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    renderer.Draw(sdl, *root);
    SDL_RenderPresent(sdl);
  }
};

// Opens the clip and runs frames until its first picture has been drawn.
double StartToFirstPicture(engine::VideoPlayer& player, PlayerScene& scene) {
  auto t0 = Clock::now();
  player.Open(kClip);
  player.Play();
  while (scene.renderer.stats.videoUploads == 0 && Clock::now() - t0 < std::chrono::seconds(5)) {
    engine::Runtime::Get().Step(0.001);
    scene.Frame(player);
    if (scene.renderer.stats.videoUploads == 0)
      std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return Ms(Clock::now() - t0);
}

void BM_StartBundledClipColdLibrary(benchmark::State& state) {
  engine::VideoPlayer::SetClock(engine::VideoClock::RealTime);
  for (auto _ : state) {
    bool cold = !engine::VideoPlayer::LibraryLoaded();
    PlayerScene scene(1920, 1080);
    engine::VideoPlayer player("bench");
    double ms = StartToFirstPicture(player, scene);
    state.SetIterationTime(ms / 1000);
    state.counters["first_picture_ms"] = ms;
    state.counters["library_was_loaded"] = cold ? 0 : 1;
  }
}
BENCHMARK(BM_StartBundledClipColdLibrary)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_StartBundledClipWarm(benchmark::State& state) {
  engine::VideoPlayer::SetClock(engine::VideoClock::RealTime);
  PlayerScene scene(1920, 1080);
  engine::VideoPlayer player("bench");
  std::vector<double> times;
  for (auto _ : state) {
    scene.renderer.stats.videoUploads = 0;
    double ms = StartToFirstPicture(player, scene);
    times.push_back(ms);
    state.SetIterationTime(ms / 1000);
    player.Stop();
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
}
BENCHMARK(BM_StartBundledClipWarm)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Plays the clip through in real time at `fps` frame-loop frames a second.
void PlayThrough(benchmark::State& state, int w, int h, double fps) {
  engine::VideoPlayer::SetClock(engine::VideoClock::RealTime);
  PlayerScene scene(w, h);
  engine::VideoPlayer player("bench");
  bool ended = false;
  player.loopPointReached.Add([&] { ended = true; });
  for (auto _ : state) {
    StartToFirstPicture(player, scene);
    std::vector<double> uploadFrames;
    auto start = Clock::now(), last = start, next = start;
    while (!ended && Clock::now() - start < std::chrono::seconds(15)) {
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / fps));
      std::this_thread::sleep_until(next);
      auto t0 = Clock::now();
      long long before = scene.renderer.stats.videoUploads;
      engine::Runtime::Get().Step(std::chrono::duration<double>(t0 - last).count());
      scene.Frame(player);
      last = t0;
      if (scene.renderer.stats.videoUploads > before) uploadFrames.push_back(Ms(Clock::now() - t0));
    }
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    engine::VideoStats s = player.stats();
    std::sort(uploadFrames.begin(), uploadFrames.end());
    state.SetIterationTime(wall);
    state.counters["clip_s"] = player.length();
    state.counters["wall_s"] = wall;
    state.counters["rendered"] = static_cast<double>(s.framesRendered);
    state.counters["taken"] = static_cast<double>(s.framesTaken);
    state.counters["superseded"] = static_cast<double>(s.framesSuperseded);
    state.counters["mpv_dropped"] = static_cast<double>(s.decoderDrops);
    state.counters["uploads"] = static_cast<double>(scene.renderer.stats.videoUploads);
    if (!uploadFrames.empty()) {
      state.counters["frame_ms_median"] = uploadFrames[uploadFrames.size() / 2];
      state.counters["frame_ms_p95"] = uploadFrames[uploadFrames.size() * 95 / 100];
    }
    state.counters["ended"] = ended;
  }
}

void BM_RealTime720pWindowless(benchmark::State& state) {
  PlayThrough(state, 1280, 720, 60);
}
BENCHMARK(BM_RealTime720pWindowless)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_PlayerFrame1920x1080(benchmark::State& state) {
  PlayThrough(state, 1920, 1080, 30);
}
BENCHMARK(BM_PlayerFrame1920x1080)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
