// One whole frame (runtime step and drawing on a software surface, as the headless desktop host
// does) of each self-test's play screen at 1920x1080: the contrast grating upright and turned,
// a colour plate, the questionnaire on a hybrid picture, a plate and the dial, and the
// astigmatism test's dial page.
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
#include "gui/Controller.h"
#include "gui/EngineLink.h"
#include "gui/GLoader.h"
#include "gui/GRoot.h"
#include "gui/Renderer.h"
#include "gui/UIPackage.h"
#include "screening/astigmatism/AstigmatismTestCtrl.h"
#include "screening/colorblindness/GameingCtrl.h"
#include "screening/contrast/GameingCtrl.h"
#include "screening/eyehealth/GameingCtrl.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"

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

class SelfTestScreen {
 public:
  SelfTestScreen() {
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
  ~SelfTestScreen() {
    renderer->ClearCache();
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    engine::Runtime::Reset();
    app::Main::Shutdown();
    engine::HostActivity::Use(nullptr);
  }

  // Start-up, then the entry screen `name` alone on the root.
  ui::MainCtrl* OpenEntry(const std::string& name) {
    if (!sdl) return nullptr;
    app::Main::Start();
    for (int frame = 0; frame < 600 && !ui::CtrlManager::HasPanel("Login"); ++frame) Step();
    if (!ui::CtrlManager::HasPanel("Login")) return nullptr;
    if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
    ui::CtrlManager::ClosePanel("Login");
    auto* entry = ui::CtrlManager::ShowPanel(nullptr, name);
    Settle();
    return entry;
  }
  // Past the opening animations.
  void Settle() {
    for (int i = 0; i < 20; ++i) Step();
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

enum Shown {
  kContrastUpright,
  kContrastTurned,
  kPlate,
  kHybrid,
  kQuestionPlate,
  kQuestionDial,
  kDial
};

bool Prepare(SelfTestScreen& s, Shown shown) {
  switch (shown) {
    case kContrastUpright:
    case kContrastTurned: {
      auto* entry = s.OpenEntry("ContrastTest");
      if (!entry) return false;
      auto* play = ContrastTest::GameingCtrl::Instantiate(entry);
      // The faintest grating, at the turn asked for.
      gui::GLoader* ld = play->binding()->m_panel->m_Ld_Img;
      ld->SetURL(gui::UIPackage::GetItemURL("ContrastTest", "db_pic8"));
      ld->SetRotation(shown == kContrastTurned ? -45 : 0);
      break;
    }
    case kPlate: {
      auto* entry = s.OpenEntry("ColorBlindness");
      if (!entry) return false;
      ColorBlindness::GameingCtrl::Instantiate(entry);
      break;
    }
    case kHybrid:
    case kQuestionPlate:
    case kQuestionDial: {
      auto* entry = s.OpenEntry("EyeHealth");
      if (!entry) return false;
      auto* play = EyeHealth::GameingCtrl::Instantiate(entry);
      play->level = shown == kHybrid ? 0 : shown == kQuestionPlate ? 17 : 20;
      play->ShowQuestion();
      break;
    }
    case kDial: {
      auto* entry = dynamic_cast<screening::AstigmatismTestCtrl*>(s.OpenEntry("AstigmatismTest"));
      if (!entry) return false;
      entry->binding()->m_panel->m_step->SetSelectedIndex(screening::AstigmatismTestCtrl::kLeftEye);
      break;
    }
  }
  s.Settle();
  return true;
}

void BM_SelfTestPlayFrame(benchmark::State& state) {
  SelfTestScreen screen;
  if (!Prepare(screen, static_cast<Shown>(state.range(0)))) {
    state.SkipWithError("the screen did not open");
    return;
  }
  for (auto _ : state) screen.Step();
}
// 0 contrast upright, 1 contrast turned by 45 degrees, 2 colour plate, 3 questionnaire hybrid,
// 4 questionnaire plate, 5 questionnaire dial, 6 astigmatism dial.
BENCHMARK(BM_SelfTestPlayFrame)
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
