// The application booted headless for the screen benchmarks: a host stand-in that answers the
// channel and the screen facts at once, an in-memory store, a software surface drawn whole every
// frame, and start-up run to the login screen, which is then closed.
#pragma once

#include <SDL.h>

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
#include "gui/Renderer.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"

namespace benchsupport {

class PromptHost : public engine::HostActivity {
 public:
  PromptHost(int width, int height, int ydpi) : width_(width), height_(height), ydpi_(ydpi) {}
  void ExecuteEvent(const std::string& json) override {
    auto request = nlohmann::ordered_json::parse(json);
    const int code = request.value("EventCode", -1);
    if (code == 100) PostAnswer(R"({"EventCode":100,"channel":"3000"})");
    if (code == 102) {
      PostAnswer(nlohmann::ordered_json{
          {"EventCode", 102}, {"screenWidth", width_}, {"screenHight", height_}, {"ydpi", ydpi_}}
                     .dump());
    }
  }

 private:
  int width_, height_, ydpi_;
};

class BootedApp {
 public:
  static constexpr double kFrame = 1.0 / 30;

  explicit BootedApp(int width = 1920, int height = 1080, int ydpi = 96) {
    engine::Runtime::Reset();
    app::Main::Shutdown();
    engine::Log::SetQuiet(true);
    engine::Paths::SetAssetDir(OVISEL_ASSET_DIR);
    engine::PlayerPrefs::Use(std::make_shared<engine::MemoryPlayerPrefs>());
    engine::HostActivity::Use(std::make_shared<PromptHost>(width, height, ydpi));
    root = gui::GRoot::Create();
    root->FitWindow(width, height);
    gui::AttachToRuntime(engine::Runtime::Get(), *root);
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    renderer = std::make_unique<gui::Renderer>();
  }
  ~BootedApp() {
    renderer->ClearCache();
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    engine::Runtime::Reset();
    app::Main::Shutdown();
    engine::HostActivity::Use(nullptr);
  }
  BootedApp(const BootedApp&) = delete;
  BootedApp& operator=(const BootedApp&) = delete;

  // Start-up to the login screen, which is then closed; false when it never came.
  bool Boot() {
    if (!sdl) return false;
    app::Main::Start();
    for (int frame = 0; frame < 600 && !ui::CtrlManager::HasPanel("Login"); ++frame) Step();
    if (!ui::CtrlManager::HasPanel("Login")) return false;
    if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
    ui::CtrlManager::ClosePanel("Login");
    return true;
  }

  // One frame run and drawn whole.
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

}  // namespace benchsupport
