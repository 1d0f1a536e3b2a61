// One whole frame (runtime step and drawing on a software surface) of the booted application at
// 1920x1080 on a phone channel and on a headset channel, where both eye cameras draw: the hall
// and the VR panel, straight ahead and turned (the interface plane seen at an angle).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Main.h"
#include "engine/HostActivity.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "gui/EngineLink.h"
#include "gui/GRoot.h"
#include "gui/Renderer.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"
#include "vr/VRPanelCtrl.h"

namespace {

constexpr double kFrame = 1.0 / 30;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class ChannelHost : public engine::HostActivity {
 public:
  explicit ChannelHost(int channel) : channel_(channel) {}
  void ExecuteEvent(const std::string& json) override {
    auto request = nlohmann::ordered_json::parse(json);
    const int code = request.value("EventCode", -1);
    if (code == 100)
      PostAnswer(
          nlohmann::ordered_json{{"EventCode", 100}, {"channel", std::to_string(channel_)}}.dump());
    if (code == 102) {
      PostAnswer(nlohmann::ordered_json{
          {"EventCode", 102}, {"screenWidth", kWidth}, {"screenHight", kHeight}, {"ydpi", 96}}
                     .dump());
    }
  }

 private:
  int channel_;
};

class App {
 public:
  explicit App(int channel) {
    engine::Runtime::Reset();
    app::Main::Shutdown();
    engine::Log::SetQuiet(true);
    engine::Paths::SetAssetDir(OVISEL_ASSET_DIR);
    engine::PlayerPrefs::Use(std::make_shared<engine::MemoryPlayerPrefs>());
    engine::HostActivity::Use(std::make_shared<ChannelHost>(channel));
    root = gui::GRoot::Create();
    root->FitWindow(kWidth, kHeight);
    gui::AttachToRuntime(engine::Runtime::Get(), *root);
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    renderer = std::make_unique<gui::Renderer>();
  }
  ~App() {
    renderer->ClearCache();
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    engine::Runtime::Reset();
    app::Main::Shutdown();
    engine::HostActivity::Use(nullptr);
  }

  // Start-up, then the screen `name` opened by name once its opening animation is over.
  bool Open(const std::string& name) {
    if (!sdl) return false;
    app::Main::Start();
    for (int frame = 0; frame < 600 && !ui::CtrlManager::HasPanel("Login"); ++frame) Step();
    if (!ui::CtrlManager::HasPanel("Login")) return false;
    if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
    ui::CtrlManager::ClosePanel("Login");
    if (!ui::CtrlManager::ShowPanel(nullptr, name)) return false;
    for (int i = 0; i < 45; ++i) Step();
    return ui::CtrlManager::HasPanel(name);
  }

  void Step() {
    engine::Runtime::Get().Step(kFrame);
    SDL_RenderClear(sdl);
    renderer->Draw(sdl, *root);
    SDL_RenderPresent(sdl);
  }

  std::shared_ptr<gui::GRoot> root;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<gui::Renderer> renderer;
};

// Arguments: the channel (3000 a phone, 1000 a headset), the rig's extra yaw in degrees.
void HallFrame(benchmark::State& state, const char* screen) {
  App app(static_cast<int>(state.range(0)));
  if (!app.Open(screen)) {
    state.SkipWithError("the screen did not open");
    return;
  }
  if (state.range(1) != 0) {
    engine::Scene* scene = engine::Scene::Current();
    engine::SceneObject* rig = scene ? scene->Find("Rig") : nullptr;
    if (!rig) {
      state.SkipWithError("no camera rig");
      return;
    }
    // The gyro controller sets the rig every frame: turn the stand-in gyroscope instead.
    engine::Gyroscope::Main().attitude =
        engine::Gyroscope::DeviceTurned(static_cast<double>(state.range(1)), 0);
  }
  state.counters["cameras"] = engine::Scene::Current()
                                  ? static_cast<double>(engine::Scene::Current()->Cameras().size())
                                  : 0;
  for (auto _ : state) app.Step();
}

void BM_HallFrame(benchmark::State& state) {
  HallFrame(state, "Hall");
}
BENCHMARK(BM_HallFrame)
    ->Args({3000, 0})
    ->Args({1000, 0})
    ->Args({1000, 10})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The VR panel: the sky, the lit sphere before the interface and the panel behind it, swinging.
void BM_VRPanelFrame(benchmark::State& state) {
  HallFrame(state, "VRPanel");
}
BENCHMARK(BM_VRPanelFrame)
    ->Args({3000, 0})
    ->Args({1000, 0})
    ->Args({1000, 10})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
