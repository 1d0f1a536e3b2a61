// The play screens of the three grid games in the booted application, headless at 1920x1080 on
// the software renderer: one whole frame (runtime step and drawing) at each game's largest grid,
// and the frame in which a tap on a cell is released, which must already show its outcome (the
// next round's grid, or the pair starting to shrink).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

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
#include "screening/color/GameingCtrl.h"
#include "screening/distinguish/GameingCtrl.h"
#include "screening/gabor/GameingCtrl.h"
#include "screening/shell/GameGrid.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"

namespace {

constexpr double kFrame = 1.0 / 30;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class Host : public engine::HostActivity {
 public:
  void ExecuteEvent(const std::string& json) override {
    const int code = nlohmann::ordered_json::parse(json).value("EventCode", -1);
    if (code == 100) PostAnswer(R"({"EventCode":100,"channel":"3000"})");
    if (code == 102) {
      PostAnswer(nlohmann::ordered_json{
          {"EventCode", 102}, {"screenWidth", kWidth}, {"screenHight", kHeight}, {"ydpi", 96}}
                     .dump());
    }
  }
};

// The application booted past start-up with a software surface to draw every frame on.
class App {
 public:
  App() {
    engine::Runtime::Reset();
    app::Main::Shutdown();
    engine::Log::SetQuiet(true);
    engine::Paths::SetAssetDir(OVISEL_ASSET_DIR);
    engine::PlayerPrefs::Use(std::make_shared<engine::MemoryPlayerPrefs>());
    engine::HostActivity::Use(std::make_shared<Host>());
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

  // The entry screen `screen` open and its start button pressed.
  bool Open(const std::string& screen) {
    if (!sdl) return false;
    app::Main::Start();
    for (int frame = 0; frame < 600 && !ui::CtrlManager::HasPanel("Login"); ++frame) Step();
    if (!ui::CtrlManager::HasPanel("Login")) return false;
    if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
    ui::CtrlManager::ClosePanel("Login");
    auto* entry = ui::CtrlManager::ShowPanel(nullptr, screen);
    if (!entry) return false;
    for (int i = 0; i < 20; ++i) Step();
    auto* start = entry->view()->GetChildByPath("panel/Btn_Start");
    if (!start) return false;
    TapCentre(*start);
    for (int i = 0; i < 20; ++i) Step();
    return true;
  }

  void Step() {
    engine::Runtime::Get().Step(kFrame);
    SDL_RenderClear(sdl);
    renderer->Draw(sdl, *root);
    SDL_RenderPresent(sdl);
  }

  void Pointer(double x, double y, bool down) {
    engine::Runtime::Get().input().FeedPointer(static_cast<float>(x),
                                               static_cast<float>(kHeight - y), down);
    root->HandlePointer(x, y, down);
  }
  static gui::Vec2 Centre(const gui::GObject& o) {
    const gui::Rect r = o.GetGlobalRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  void TapCentre(const gui::GObject& o) {
    const gui::Vec2 c = Centre(o);
    Pointer(c.x, c.y, true);
    Step();
    Pointer(c.x, c.y, false);
    Step();
  }

  std::shared_ptr<gui::GRoot> root;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<gui::Renderer> renderer;
};

// Holds the run open: the countdown is put back every frame so that no time-out ends it.
template <class Play>
void KeepAlive(Play* play) {
  play->time = 30;
}

void BM_ColorFrame(benchmark::State& state) {
  App app;
  if (!app.Open("ColorTest") || !ColorTest::GameingCtrl::inst) {
    state.SkipWithError("the colour game did not open");
    return;
  }
  ColorTest::GameingCtrl* play = ColorTest::GameingCtrl::inst;
  play->level = 9;  // 7 x 3, the largest grid
  play->UpdateLevelInfo();
  state.counters["cells"] = play->round().entry.Cells();
  for (auto _ : state) {
    KeepAlive(play);
    app.Step();
  }
}
BENCHMARK(BM_ColorFrame)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_DistinguishFrame(benchmark::State& state) {
  App app;
  if (!app.Open("DistinguishTest") || !DistinguishTest::GameingCtrl::inst) {
    state.SkipWithError("the letter game did not open");
    return;
  }
  DistinguishTest::GameingCtrl* play = DistinguishTest::GameingCtrl::inst;
  play->level = static_cast<int>(state.range(0));  // 8: 4 x 4 (the most cells), 10: 5 x 3
  play->UpdateLevelInfo();
  state.counters["cells"] = play->round().entry.Cells();
  for (auto _ : state) {
    KeepAlive(play);
    app.Step();
  }
}
BENCHMARK(BM_DistinguishFrame)
    ->Arg(8)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_GaborFrame(benchmark::State& state) {
  App app;
  if (!app.Open("GaborTest") || !GaborTest::GameingCtrl::inst) {
    state.SkipWithError("the Gabor game did not open");
    return;
  }
  GaborTest::GameingCtrl* play = GaborTest::GameingCtrl::inst;
  play->level = 24;  // 6 x 4, the largest grid
  play->UpdateLevelInfo();
  state.counters["cells"] = play->entry().Cells();
  for (auto _ : state) {
    KeepAlive(play);
    app.Step();
  }
}
BENCHMARK(BM_GaborFrame)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Each iteration taps the answer cell of the 7 x 3 grid: pressed in one frame (untimed), released
// in the timed frame, which must count the find and draw the next round. `late` counts taps whose
// outcome was not there by the end of that frame.
void BM_ColorTapToNextRound(benchmark::State& state) {
  App app;
  if (!app.Open("ColorTest") || !ColorTest::GameingCtrl::inst) {
    state.SkipWithError("the colour game did not open");
    return;
  }
  ColorTest::GameingCtrl* play = ColorTest::GameingCtrl::inst;
  play->level = 9;
  play->UpdateLevelInfo();
  long late = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KeepAlive(play);
    const int before = play->level;
    gui::GList* list = play->binding()->m_panel->m_Lst_Box;
    const int k = screening::IndexOfCellId(play->setColor, play->round().entry.columns);
    const gui::Vec2 c = App::Centre(*list->GetChildAt(k));
    app.Pointer(c.x, c.y, true);
    app.Step();
    state.ResumeTiming();

    app.Pointer(c.x, c.y, false);
    app.Step();

    state.PauseTiming();
    if (play->level != before + 1) ++late;
    state.ResumeTiming();
  }
  state.counters["late"] = static_cast<double>(late);
}
BENCHMARK(BM_ColorTapToNextRound)->Unit(benchmark::kMillisecond);

// Each iteration completes a pair on the 6 x 4 grid: the first block selected untimed, the
// second tap's release timed; the pair must be shrinking by the end of that frame.
void BM_GaborTapCompletesAPair(benchmark::State& state) {
  App app;
  if (!app.Open("GaborTest") || !GaborTest::GameingCtrl::inst) {
    state.SkipWithError("the Gabor game did not open");
    return;
  }
  GaborTest::GameingCtrl* play = GaborTest::GameingCtrl::inst;
  long late = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KeepAlive(play);
    play->level = 24;
    play->UpdateLevelInfo();
    const auto& board = play->board();
    int partner = 1;
    while (board.Picture(partner) != board.Picture(0)) ++partner;
    gui::GList* list = play->binding()->m_panel->m_Lst_Box;
    app.TapCentre(*list->GetChildAt(0));
    const gui::Vec2 c = App::Centre(*list->GetChildAt(partner));
    app.Pointer(c.x, c.y, true);
    app.Step();
    state.ResumeTiming();

    app.Pointer(c.x, c.y, false);
    app.Step();

    state.PauseTiming();
    if (board.Available(0) || list->GetChildAt(0)->scaleX() >= 1.0) ++late;
    state.ResumeTiming();
  }
  state.counters["late"] = static_cast<double>(late);
}
BENCHMARK(BM_GaborTapCompletesAPair)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
