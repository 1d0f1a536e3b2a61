// Start-up of the whole application to "Init Over" (every package bound, the shared packages
// loaded, file list read through the real file:// transport), and opening plus closing a main
// screen whose view has 50 children (with the frame after it).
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
#include "gui/EngineLink.h"
#include "gui/GRoot.h"
#include "gui/UIPackage.h"
#include "ui/CtrlManager.h"
#include "ui/Gfgui.h"
#include "ui/LoadingCtrl.h"
#include "ui/MainCtrl.h"

namespace {

// Answers the channel and the screen facts on the next frame, as the desktop stand-in does.
class PromptHost : public engine::HostActivity {
 public:
  void ExecuteEvent(const std::string& json) override {
    auto request = nlohmann::ordered_json::parse(json);
    const int code = request.value("EventCode", -1);
    if (code == 100) PostAnswer(R"({"EventCode":100,"channel":"3000"})");
    if (code == 102) PostAnswer(R"({"EventCode":102,"ydpi":96})");
  }
};

struct App {
  std::shared_ptr<gui::GRoot> root;
  App() {
    engine::Runtime::Reset();
    app::Main::Shutdown();
    engine::Log::SetQuiet(true);
    engine::Paths::SetAssetDir(OVISEL_ASSET_DIR);
    engine::PlayerPrefs::Use(std::make_shared<engine::MemoryPlayerPrefs>());
    engine::HostActivity::Use(std::make_shared<PromptHost>());
    root = gui::GRoot::Create();
    root->FitWindow(1920, 1080);
    gui::AttachToRuntime(engine::Runtime::Get(), *root);
  }
  ~App() {
    engine::Runtime::Reset();
    app::Main::Shutdown();
    engine::HostActivity::Use(nullptr);
  }
  // Frames until start-up has opened its first screen; false when it never gets there.
  bool RunToInitOver() {
    app::Main::Start();
    for (int frame = 0; frame < 600; ++frame) {
      if (ui::CtrlManager::HasPanel("Login")) return true;
      engine::Runtime::Get().Step(1.0 / 30);
    }
    return false;
  }
};

void BM_StartupToInitOver(benchmark::State& state) {
  for (auto _ : state) {
    App app;
    if (!app.RunToInitOver()) {
      state.SkipWithError("start-up did not reach Init Over");
      return;
    }
    benchmark::DoNotOptimize(ui::LoadingCtrl::loading);
  }
}
BENCHMARK(BM_StartupToInitOver)->Unit(benchmark::kMillisecond);

std::string ChildName(int i) {
  std::string name = "n";
  name += std::to_string(i);
  return name;
}

// A screen made from a component with a panel and 50 children.
class WideScreen : public ui::MainCtrl {
 public:
  void Instantiate(const std::string& name) override {
    MainCtrl::Instantiate(name);
    AddBtn();
    Init();
  }
  void AddBtn() override {
    MainCtrl::AddBtn();
    for (int i = 0; i < 10; ++i)
      if (auto* b = m_view()->GetChild(ChildName(i))) AddOnClick(b, [](gui::EventContext&) {});
  }
  void Init() override {
    animType = 35;
    MainCtrl::Init();
  }
  gui::GComponent* m_view() const { return view_.get(); }
};

std::string WidePackage() {
  nlohmann::ordered_json children = nlohmann::ordered_json::array();
  children.push_back({{"type", "component"}, {"name", "panel"}, {"src", "Inner"}});
  for (int i = 0; i < 49; ++i)
    children.push_back({{"type", "graph"},
                        {"name", ChildName(i)},
                        {"xy", {i * 30, i * 20}},
                        {"size", {120, 120}},
                        {"fill", "#FFFFFF"}});
  nlohmann::ordered_json pkg = {
      {"name", "Wide"},
      {"id", "wd01"},
      {"items",
       {{{"id", "c1"},
         {"name", "Wide"},
         {"type", "component"},
         {"size", {1920, 1080}},
         {"children", children}},
        {{"id", "c2"}, {"name", "Inner"}, {"type", "component"}, {"size", {800, 600}}}}}};
  return pkg.dump();
}

void BM_ShowPanelAndCloseWithFiftyChildren(benchmark::State& state) {
  App app;
  if (!app.RunToInitOver()) {
    state.SkipWithError("start-up did not reach Init Over");
    return;
  }
  if (!gui::UIPackage::AddPackage(WidePackage(), std::nullopt, "Wide")) {
    state.SkipWithError("the bench package does not load");
    return;
  }
  ui::Gfgui::PackageLst["Wide"] = {"wide"};
  ui::CtrlManager::AddCtrl<WideScreen>("Wide");
  for (auto _ : state) {
    auto* screen = ui::CtrlManager::ShowPanel(nullptr, "Wide");
    if (!screen || screen->view()->numChildren() != 50) {
      state.SkipWithError("the screen did not open with 50 children");
      return;
    }
    screen->Close();
    // The frame that follows: killed tweens and spent delays leave the engine's lists, as they
    // do between a user's screens (without it they would pile up over the iterations).
    engine::Runtime::Get().Step(1.0 / 30);
  }
}
BENCHMARK(BM_ShowPanelAndCloseWithFiftyChildren)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
