// Frames of the training screens in the booted application, headless at 1920x1080 on a software
// surface: the catalogue carousel while it turns (every card in perspective, turned and scaled
// anew each frame), and the Shuttle game's 9x9 grid.
#include <SDL.h>
#include <benchmark/benchmark.h>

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

constexpr double kFrame = 1.0 / 30;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class PromptHost : public engine::HostActivity {
 public:
  void ExecuteEvent(const std::string& json) override {
    auto request = nlohmann::ordered_json::parse(json);
    const int code = request.value("EventCode", -1);
    if (code == 100) PostAnswer(R"({"EventCode":100,"channel":"3000"})");
    if (code == 102) {
      PostAnswer(nlohmann::ordered_json{
          {"EventCode", 102}, {"screenWidth", kWidth}, {"screenHight", kHeight}, {"ydpi", 96}}
                     .dump());
    }
  }
};

class App {
 public:
  App() {
    engine::Runtime::Reset();
    app::Main::Shutdown();
    engine::Log::SetQuiet(true);
    engine::Paths::SetAssetDir(OVISEL_ASSET_DIR);
    engine::PlayerPrefs::Use(std::make_shared<engine::MemoryPlayerPrefs>());
    engine::HostActivity::Use(std::make_shared<PromptHost>());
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
  // Start-up to the login screen, which is then closed.
  bool Boot() {
    if (!sdl) return false;
    app::Main::Start();
    for (int frame = 0; frame < 600 && !ui::CtrlManager::HasPanel("Login"); ++frame) Step();
    if (!ui::CtrlManager::HasPanel("Login")) return false;
    if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
    ui::CtrlManager::ClosePanel("Login");
    return true;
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
