#include "desktop/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/DisplayCalibration.h"
#include "engine/HostActivity.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/StderrCapture.h"
#include "engine/WebRequest.h"
#include "gui/EngineLink.h"
#include "gui/Fonts.h"
#include "gui/GRoot.h"
#include "gui/Renderer.h"
#include "gui/SdlImage.h"

namespace desktop {

namespace {

volatile std::sig_atomic_t gStopSignal = 0;

constexpr int kFramesPerSecond = 30;
// The real time a scripted headless frame waits at most for network requests in flight.
constexpr int kNetworkSliceMs = 8;
// The soft sky blue behind every screen.
constexpr SDL_Color kBackground = {196, 229, 248, 255};
// A headless run has no display to ask; it reports a common desktop density unless told.
constexpr double kHeadlessDpi = 96;

std::string Compact(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

int EngineKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return engine::KeyCode::Return;
    case SDLK_ESCAPE:
      return engine::KeyCode::Escape;
    case SDLK_UP:
      return engine::KeyCode::UpArrow;
    case SDLK_DOWN:
      return engine::KeyCode::DownArrow;
    case SDLK_RIGHT:
      return engine::KeyCode::RightArrow;
    case SDLK_LEFT:
      return engine::KeyCode::LeftArrow;
    case SDLK_BACKSPACE:
      return engine::KeyCode::Backspace;
    case SDLK_TAB:
      return engine::KeyCode::Tab;
    case SDLK_SPACE:
      return engine::KeyCode::Space;
    case SDLK_DELETE:
      return engine::KeyCode::Delete;
    case SDLK_HOME:
      return engine::KeyCode::Home;
    case SDLK_END:
      return engine::KeyCode::End;
    case SDLK_PAGEUP:
      return engine::KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return engine::KeyCode::PageDown;
    case SDLK_LSHIFT:
      return engine::KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return engine::KeyCode::RightShift;
    case SDLK_LCTRL:
      return engine::KeyCode::LeftControl;
    case SDLK_RCTRL:
      return engine::KeyCode::RightControl;
    case SDLK_LALT:
      return engine::KeyCode::LeftAlt;
    case SDLK_RALT:
      return engine::KeyCode::RightAlt;
    default:
      // Letters and digits: SDL's key codes are their lower-case ASCII, as the engine's are.
      if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) return key;
      return 0;
  }
}

// The keys that move the caret of a focused text input (they reach the engine as well).
std::optional<gui::GRoot::EditKey> EditKeyOf(int code) {
  switch (code) {
    case engine::KeyCode::LeftArrow:
      return gui::GRoot::EditKey::Left;
    case engine::KeyCode::RightArrow:
      return gui::GRoot::EditKey::Right;
    case engine::KeyCode::Home:
      return gui::GRoot::EditKey::Home;
    case engine::KeyCode::End:
      return gui::GRoot::EditKey::End;
    case engine::KeyCode::Delete:
      return gui::GRoot::EditKey::Delete;
    default:
      return std::nullopt;
  }
}
// Degrees the stand-in gyroscope turns per arrow press with shift, and per wheel notch.
constexpr double kGyroStep = 5;

// The name of the 3D driver behind an OpenGL renderer when it rasterises on the processor
// (mesa's llvmpipe or softpipe), else "".
std::string SoftwareRasteriser(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      std::string_view(info.name).rfind("opengl", 0) != 0)
    return "";
  // The renderer's context is the current one right after it is made.
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return "";
  const std::string driver(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (driver.find(soft) != std::string::npos) return driver;
  return "";
}

}  // namespace

std::string NoDisplayMessage(const std::string& reason) {
  return "no display to open a window on (" + reason +
         "): run with --headless for a run without a window, or under a virtual display "
         "(xvfb-run build/bin/ovisel)";
}

bool DesktopHost::CheckDisplay(std::string& error) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // The display libraries' own complaints (no X server, no Wayland socket) go to the log.
  engine::StderrCapture capture;
  bool initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  std::string reason = initialised ? "" : SDL_GetError();
  // Without a display SDL may pick a driver that shows nothing; only a driver asked for by name
  // (SDL_VIDEODRIVER) may be one of those.
  const char* driver = initialised ? SDL_GetCurrentVideoDriver() : nullptr;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  bool invisible =
      driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
  if (invisible && !(asked && std::string_view(asked).find(driver) != std::string_view::npos)) {
    reason = std::string("only the \"") + driver + "\" video driver, which shows nothing";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    initialised = false;
  }
  std::string chatter = capture.Stop();
  if (!chatter.empty()) engine::Log::Info("display libraries: " + chatter);
  if (!initialised) {
    error = NoDisplayMessage(reason);
    engine::Log::Info(error);
  }
  return initialised;
}

DesktopHost::DesktopHost(const Options& options, const Settings& settings) : options_(options) {
  sizeFixed_ = options.sizeGiven;
  facts_.width = options.width;
  facts_.height = options.height;
  facts_.channel = settings.channel;
  if (settings.ydpi > 0) {
    // A calibrated density; without a horizontal one the pixels are taken as square.
    facts_.dpi = settings.ydpi;
    facts_.xdpi = settings.xdpi > 0 ? settings.xdpi : settings.ydpi;
    dpiOverridden_ = true;
    engine::DisplayCalibration::SetCurrent(engine::DisplayDensity{facts_.xdpi, facts_.dpi});
  } else {
    engine::DisplayCalibration::SetCurrent(std::nullopt);
  }
  // A calibration is kept in the settings file and answered in the screen facts from then on.
  engine::DisplayCalibration::UseStore(
      [this, path = options.configFile](const engine::DisplayDensity& d, std::string& error) {
        error = SaveDisplayDensity(path, d.xdpi, d.ydpi);
        if (!error.empty()) return false;
        facts_.dpi = d.ydpi;
        facts_.xdpi = d.xdpi;
        dpiOverridden_ = true;
        return true;
      });
  root_ = gui::GRoot::Create();
  root_->name = "GRoot";
  root_->FitWindow(facts_.width, facts_.height);
  scene_ = std::make_unique<GuiScene>(root_);
}

DesktopHost::~DesktopHost() {
  engine::DisplayCalibration::UseStore(nullptr);
  if (auto standIn = hostActivity_.lock(); standIn && engine::HostActivity::Current() == standIn) {
    engine::HostActivity::Use(nullptr);  // it answers from this host, which is going
  }
  for (uint64_t hook : hooks_) engine::Runtime::Get().RemoveHook(hook);
  if (guiRenderer_) guiRenderer_->ClearCache();
  guiRenderer_.reset();
  if (picture_) SDL_DestroyTexture(picture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (renderer_ || window_ || surface_) SDL_Quit();
}

bool DesktopHost::Open(std::string& error) {
  if (openFailed_) {
    error = openError_;
    return false;
  }
  if (renderer_) return true;
  auto fail = [&](const std::string& what) {
    openFailed_ = true;
    openError_ = what + ": " + SDL_GetError();
    error = openError_;
    return false;
  };
  if (options_.headless) {
    // No display at all: the software renderer draws into a plain surface.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen,dummy");
    if (SDL_Init(0) != 0) return fail("SDL_Init");
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, facts_.width, facts_.height, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return fail("cannot make the offscreen surface");
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) return fail("cannot make the software renderer");
    if (!dpiOverridden_) facts_.dpi = facts_.xdpi = kHeadlessDpi;
  } else {
    std::string reason;
    if (!CheckDisplay(reason)) {
      openFailed_ = true;
      openError_ = reason;
      error = openError_;
      return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL_Init");
    SDL_Rect usable{};
    bool fit = !sizeFixed_ && SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (fit) {
      WindowSize size = FitSixteenByNine(usable.w, usable.h);
      SetWindowSize(size.width, size.height);
      sizeFixed_ = false;
    }
    window_ = SDL_CreateWindow("Ovisel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               facts_.width, facts_.height, SDL_WINDOW_SHOWN);
    if (!window_) return fail("cannot open a window");
    int top = 0, left = 0, bottom = 0, right = 0;
    if (fit && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
        (top + bottom > 0 || left + right > 0)) {
      // The frame the window manager adds must fit as well.
      WindowSize size = FitSixteenByNine(usable.w - left - right, usable.h - top - bottom);
      if (size.width != facts_.width) {
        SetWindowSize(size.width, size.height);
        SDL_SetWindowSize(window_, size.width, size.height);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      }
    }
    // A window drawn in software is shown through the display's own framebuffer, not through a
    // 3D renderer made for it (a software 3D one costs several times more).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo chosen{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &chosen) == 0 &&
        (chosen.flags & SDL_RENDERER_SOFTWARE) != 0) {
      SDL_DestroyRenderer(renderer_);  // asked for by name (SDL_RENDER_DRIVER)
      renderer_ = nullptr;
    }
    // A 3D driver that rasterises on the processor costs many times what SDL's software
    // renderer does (a whole picture and a copy of it each frame): the software one draws,
    // unless a renderer was asked for by name.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (std::string soft = renderer_ ? SoftwareRasteriser(renderer_) : "";
        !soft.empty() && !(asked && *asked)) {
      engine::Log::Info("drawing in software: the 3D driver (" + soft +
                        ") rasterises on the processor");
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
    if (!renderer_) {
      // Drawing in software, the frame is drawn as headless into a surface of our own, which
      // keeps its pixels; what changed is copied to the window's surface and shown.
      SDL_Surface* screen = SDL_GetWindowSurface(window_);
      if (screen) {
        surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, screen->w, screen->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (renderer_) SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
      }
      windowSurface_ = renderer_ != nullptr;
      if (!renderer_ && surface_) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
      }
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return fail("cannot make a renderer");
    presentWhole_ = true;
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (!dpiOverridden_ &&
        SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, &hdpi, &vdpi) == 0 &&
        vdpi > 0) {
      facts_.dpi = vdpi;
      facts_.xdpi = hdpi > 0 ? hdpi : vdpi;
    }
    SDL_StopTextInput();  // until a text input takes the focus
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    engine::GraphicsInfo graphics;
    graphics.deviceName = std::string("SDL ") + info.name;
    graphics.deviceType = (info.flags & SDL_RENDERER_SOFTWARE) ? "software" : "accelerated";
    SDL_version v;
    SDL_GetVersion(&v);
    graphics.deviceVersion = "SDL " + std::to_string(v.major) + "." + std::to_string(v.minor) +
                             "." + std::to_string(v.patch);
    engine::Device::SetGraphics(graphics);
  }
  // The default font's faces are opened now, regular and bold, so that the first frames' text
  // costs no file loading (the login's panel is the first to show bold text).
  if (gui::Fonts::RegisterDefault()) gui::Fonts::OpenFaces(gui::Fonts::kDefaultFont);
  guiRenderer_ = std::make_unique<gui::Renderer>();
  guiRenderer_->surface = surface_;  // the software renderer draws into it
  if (window_) {
    root_->textInputHook = [](bool start) { start ? SDL_StartTextInput() : SDL_StopTextInput(); };
  }
  auto& runtime = engine::Runtime::Get();
  hooks_.push_back(
      runtime.AddHook(engine::Phase::Input, [this](const engine::FrameInfo&) { FeedGui(); }));
  // The toolkit's own link: the root advances on unscaled time (the UI keeps moving when the
  // game's time scale is 0) and package sounds play through the engine's one-shot channel.
  hooks_.push_back(gui::AttachToRuntime(runtime, *root_));
  hooks_.push_back(
      runtime.AddHook(engine::Phase::Render, [this](const engine::FrameInfo&) { Render(); }));
  engine::Log::Info("screen facts: " + std::to_string(facts_.width) + "x" +
                    std::to_string(facts_.height) + " dpi " + Compact(facts_.dpi) + " channel " +
                    std::to_string(facts_.channel) + (options_.headless ? " (headless)" : ""));
  if (onOpen) {
    // Taken out first: what it starts may open nothing again, and it runs once.
    auto start = std::move(onOpen);
    onOpen = nullptr;
    // A start-up that cannot go on (a broken resource, named in the message) ends the run with
    // that message instead of taking the program down.
    try {
      start();
    } catch (const std::exception& e) {
      openFailed_ = true;
      openError_ = std::string("start-up stopped: ") + e.what();
      error = openError_;
      engine::Log::Error(openError_);
      windowClosed_ = true;
      return false;
    }
  }
  return true;
}

void DesktopHost::SetWindowSize(int width, int height) {
  sizeFixed_ = true;
  facts_.width = width;
  facts_.height = height;
  root_->FitWindow(width, height);
}

void DesktopHost::SetDpi(double dpi) {
  facts_.dpi = facts_.xdpi = dpi;
  dpiOverridden_ = true;
}

void DesktopHost::SetChannel(long long channel) {
  facts_.channel = channel;
}

std::shared_ptr<HostStandIn> DesktopHost::InstallHostActivity(const std::string& settingsFile) {
  HostStandIn::Hooks hooks;
  hooks.facts = [this] { return facts_; };
  hooks.setClipboard = [this](const std::string& text) { return SetClipboard(text); };
  hooks.settingsFile = settingsFile;
  auto standIn = std::make_shared<HostStandIn>(std::move(hooks));
  hostActivity_ = standIn;
  engine::HostActivity::Use(standIn);
  return standIn;
}

bool DesktopHost::SetClipboard(const std::string& text) {
  return window_ && SDL_SetClipboardText(text.c_str()) == 0;
}

void DesktopHost::SetLocalNow(const LocalDateTime& now) {
  engine::CivilTime local;
  local.year = now.year;
  local.month = now.month;
  local.day = now.day;
  local.hour = now.hour;
  local.minute = now.minute;
  local.second = now.second;
  // The machine's time zone gives the offset, as the wall clock of a real device would.
  engine::Runtime::Get().clock().SetLocalNow(local);
}

bool DesktopHost::OpenScreen(const std::string& name, std::string& error) {
  if (!openScreen) return DriverHost::OpenScreen(name, error);
  return openScreen(name, error);
}

void DesktopHost::Pointer(double x, double y, bool down) {
  // The engine's pointer has its origin at the bottom left, y up.
  guiEvents_.push_back({GuiEvent::Pointer, x, y, down, {}});
  float ex = static_cast<float>(x), ey = static_cast<float>(facts_.height - y);
  auto& input = engine::Runtime::Get().input();
  if (down == pointerDown_) {
    input.FeedPointerMove(ex, ey);
  } else {
    input.FeedPointer(ex, ey, down);
    pointerDown_ = down;
  }
}

void DesktopHost::TurnGyro(double yaw, double pitch) {
  gyroYaw_ += yaw;
  gyroPitch_ = std::clamp(gyroPitch_ + pitch, -90.0, 90.0);
  engine::Gyroscope::Main().attitude = engine::Gyroscope::DeviceTurned(gyroYaw_, gyroPitch_);
}

void DesktopHost::Key(int code, bool down) {
  if (code == engine::KeyCode::LeftShift || code == engine::KeyCode::RightShift) shiftHeld_ = down;
  // Shift with an arrow stands in for turning the device: the arrow goes to the gyroscope, not
  // to the application.
  if (shiftHeld_ && code >= engine::KeyCode::UpArrow && code <= engine::KeyCode::LeftArrow) {
    if (!down) return;
    switch (code) {
      case engine::KeyCode::LeftArrow:
        TurnGyro(-kGyroStep, 0);
        break;
      case engine::KeyCode::RightArrow:
        TurnGyro(kGyroStep, 0);
        break;
      case engine::KeyCode::UpArrow:
        TurnGyro(0, -kGyroStep);
        break;
      default:
        TurnGyro(0, kGyroStep);
        break;
    }
    return;
  }
  if (code == engine::KeyCode::Backspace && down)
    guiEvents_.push_back({GuiEvent::Backspace, 0, 0, false, {}});
  if (auto edit = EditKeyOf(code); edit && down)
    guiEvents_.push_back({GuiEvent::EditKey, 0, 0, false, {}, static_cast<int>(*edit)});
  engine::Runtime::Get().input().FeedKey(code, down);
}

void DesktopHost::Text(const std::string& utf8) {
  guiEvents_.push_back({GuiEvent::Text, 0, 0, false, utf8});
  engine::Runtime::Get().input().FeedText(utf8);
}

void DesktopHost::FeedGui() {
  std::vector<GuiEvent> events;
  events.swap(guiEvents_);
  for (const GuiEvent& e : events) {
    switch (e.kind) {
      case GuiEvent::Pointer:
        root_->HandlePointer(e.x, e.y, e.down);
        break;
      case GuiEvent::Text:
        root_->HandleTextInput(e.text);
        break;
      case GuiEvent::Backspace:
        root_->HandleBackspace();
        break;
      case GuiEvent::EditKey:
        root_->HandleEditKey(static_cast<gui::GRoot::EditKey>(e.key));
        break;
    }
  }
}

void DesktopHost::PumpEvents() {
  if (!window_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        windowClosed_ = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_RESTORED:
            // The window's pixels may have been lost: the kept picture is shown again whole (a
            // picture of another size is made anew and drawn whole). Without a kept picture
            // the next frame draws it all.
            presentWhole_ = true;
            if (guiRenderer_ && !windowSurface_ && !picture_) guiRenderer_->Invalidate();
            break;
          default:
            break;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
        // The picture's texture lost its pixels.
        presentWhole_ = true;
        if (guiRenderer_) guiRenderer_->Invalidate();
        break;
      case SDL_RENDER_DEVICE_RESET:
        // Every texture was lost: all are made again.
        presentWhole_ = true;
        if (guiRenderer_) guiRenderer_->ClearCache();
        if (picture_) SDL_DestroyTexture(picture_);
        picture_ = nullptr;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
          Pointer(e.button.x, e.button.y, e.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
      case SDL_MOUSEMOTION:
        Pointer(e.motion.x, e.motion.y, pointerDown_);  // a move, held or not
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        int code = EngineKey(e.key.keysym.sym);
        if (code && !e.key.repeat) Key(code, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT:
        Text(e.text.text);
        break;
      case SDL_MOUSEWHEEL:
        // The wheel turns the stand-in gyroscope sideways, a notch at a time.
        TurnGyro((e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1) * -e.wheel.y * kGyroStep,
                 0);
        break;
      default:
        break;
    }
  }
}

void DesktopHost::Frame() {
  if (!recordingFrames_ || !guiRenderer_) {
    RunFrame();
    return;
  }
  // Frames that draw, and those that only make the pictures of the next ones.
  auto drawing = [this] {
    const gui::RenderStats& s = guiRenderer_->stats;
    return s.framesPartial + s.framesFull + s.framesMaking;
  };
  const long long drawn = drawing();
  const gui::RenderStats was = guiRenderer_->stats;
  const uint64_t start = SDL_GetPerformanceCounter();
  RunFrame();
  const double ms =
      double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(SDL_GetPerformanceFrequency());
  ++recordedFrames_;
  if (drawing() != drawn) {
    recordedMs_.push_back(ms);
    const bool making = guiRenderer_->stats.framesMaking != was.framesMaking;
    recordedMaking_.push_back(making);
    recordedPixels_.push_back(making ? 0 : guiRenderer_->stats.lastDirtyPixels);
    const gui::RenderStats& now = guiRenderer_->stats;
    recordedDecoded_.push_back(now.texturesDecoded - was.texturesDecoded);
    recordedPrepared_.push_back(now.picturesPrepared - was.picturesPrepared);
  }
}

void DesktopHost::RunFrame() {
  std::string error;
  if (!Open(error)) {
    // Nothing to draw into: the run ends, and main reports why on the terminal in one line.
    if (!windowClosed_) engine::Log::Info("the surface did not open: " + error);
    windowClosed_ = true;
    return;
  }
  PumpEvents();
  double dt = 1.0 / kFramesPerSecond;
  if (!options_.headless || paceHeadless_) {
    // Paced to 30 frames a second; a window's frames take their real durations, a headless
    // run keeps its simulated ones. A frame that only made pictures for the next ones showed
    // nothing new: the next follows at once.
    double simulated = dt;
    uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t now = SDL_GetPerformanceCounter();
    if (lastFrameCounter_ != 0) {
      double elapsed = double(now - lastFrameCounter_) / freq;
      if (elapsed < dt && !PictureBehind()) {
        SDL_Delay(static_cast<uint32_t>((dt - elapsed) * 1000));
        now = SDL_GetPerformanceCounter();
        elapsed = double(now - lastFrameCounter_) / freq;
      }
      dt = options_.headless ? simulated : elapsed;
    }
    lastFrameCounter_ = now;
  } else if (engine::WebRequest::InFlight() > 0) {
    // A scripted headless run's simulated time runs far ahead of the real time a network
    // answer takes once frames cost next to nothing: while requests are out, each frame gives
    // them a slice of real time, so what a script sees does not hang on how fast frames draw.
    engine::WebRequest::WaitForActivity(kNetworkSliceMs);
  }
  engine::Runtime::Get().Step(dt);
}

bool DesktopHost::KeepPicture() {
  if (!window_ || windowSurface_) return true;  // the surface drawn into keeps its pixels
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (picture_ && pictureW_ == w && pictureH_ == h) return true;
  if (picture_) SDL_DestroyTexture(picture_);
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  pictureW_ = w;
  pictureH_ = h;
  if (picture_) SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
  guiRenderer_->Invalidate();  // a new picture, drawn whole
  presentWhole_ = true;
  return picture_ != nullptr;
}

bool DesktopHost::Draw() {
  // The renderer reads the full-screen blur's parameters from the engine's effect itself. The
  // picture is kept between frames (the headless or the software window's surface, or an
  // accelerated window's picture texture), so only what changed is drawn again; only when no
  // picture texture could be made is a window's back buffer drawn whole, as it is not kept
  // after a present.
  if (!KeepPicture()) return guiRenderer_->Update(renderer_, *root_, kBackground, false);
  if (!picture_) return guiRenderer_->Update(renderer_, *root_, kBackground, true);
  SDL_SetRenderTarget(renderer_, picture_);
  const bool drawn = guiRenderer_->Update(renderer_, *root_, kBackground, true);
  SDL_SetRenderTarget(renderer_, nullptr);
  return drawn;
}

void DesktopHost::Present() {
  const bool whole = presentWhole_;
  presentWhole_ = false;
  if (windowSurface_) {
    // Only the rectangle drawn again is copied to the window and shown.
    SDL_RenderFlush(renderer_);
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen) return;
    SDL_Rect area =
        whole ? SDL_Rect{0, 0, surface_->w, surface_->h} : guiRenderer_->stats.lastDirty;
    SDL_Rect to = area;
    if (SDL_BlitSurface(surface_, &area, screen, &to) == 0 && to.w > 0 && to.h > 0)
      SDL_UpdateWindowSurfaceRects(window_, &to, 1);
    return;
  }
  // The back buffer is not kept after a present: the whole picture is copied into it.
  if (picture_) SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void DesktopHost::Render() {
  if (!renderer_) return;
  const uint64_t start = SDL_GetPerformanceCounter();
  // A frame in which nothing changed keeps the picture presented last (shown again whole when
  // the window lost its pixels), as does one that only made new pictures for the next ones.
  const long long making = guiRenderer_->stats.framesMaking;
  guiRenderer_->spreadMaking = true;
  const bool drawn = Draw();
  guiRenderer_->spreadMaking = false;
  auto took = [start] {
    return double(SDL_GetPerformanceCounter() - start) * 1000.0 /
           double(SDL_GetPerformanceFrequency());
  };
  if (!drawn && !presentWhole_) {
    if (guiRenderer_->stats.framesMaking != making) lastRenderMs_ = took();
    return;
  }
  Present();
  lastRenderMs_ = took();
  if (afterFirstPresent) {
    auto once = std::move(afterFirstPresent);
    afterFirstPresent = nullptr;
    once();
  }
}

bool DesktopHost::ReadPicture(std::vector<uint32_t>& pixels, int& w, int& h, std::string& error) {
  w = h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  pixels.assign(static_cast<size_t>(w) * h, 0);
  // The kept picture, wherever it is kept: the surface drawn into, or the picture texture.
  if (picture_) SDL_SetRenderTarget(renderer_, picture_);
  const bool ok =
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
  if (!ok) error = SDL_GetError();
  if (picture_) SDL_SetRenderTarget(renderer_, nullptr);
  return ok;
}

bool DesktopHost::ReadWindowSurface(std::vector<uint32_t>& pixels, int w, int h,
                                    std::string& error) {
  SDL_Surface* screen = SDL_GetWindowSurface(window_);
  SDL_Surface* argb =
      screen ? SDL_ConvertSurfaceFormat(screen, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (!argb) {
    error = SDL_GetError();
    return false;
  }
  const bool same = argb->w == w && argb->h == h;
  if (same) {
    pixels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      SDL_memcpy(pixels.data() + static_cast<size_t>(y) * w,
                 static_cast<const char*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch,
                 static_cast<size_t>(w) * 4);
  } else {
    error = "the window's surface is " + std::to_string(argb->w) + "x" + std::to_string(argb->h) +
            ", the picture " + std::to_string(w) + "x" + std::to_string(h);
  }
  SDL_FreeSurface(argb);
  return same;
}

bool DesktopHost::SavePng(const std::string& file, std::string& error) {
  if (!Open(error)) return false;
  // The picture brought up to date. A window's back buffer is undefined after a present: when
  // it keeps no picture of its own, the frame is drawn again whole and read before presenting.
  const bool kept = KeepPicture();
  if (!kept) guiRenderer_->Invalidate();
  const bool drawn = Draw();
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  bool ok = ReadPicture(pixels, w, h, error);
  if (drawn || !kept) Present();
  if (!ok) return false;
  SDL_Surface* shot =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) {
    error = SDL_GetError();
    return false;
  }
  const gui::SdlImageApi* image = gui::SdlImage(&error);
  ok = image && image->IMG_SavePNG(shot, file.c_str()) == 0;
  if (!ok && image) error = SDL_GetError();
  SDL_FreeSurface(shot);
  return ok;
}

namespace {

// The median and the slowest of some times in milliseconds.
nlohmann::ordered_json Summary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  nlohmann::ordered_json out;
  out["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
  out["max_ms"] = ms.empty() ? 0.0 : ms.back();
  return out;
}

}  // namespace

bool DesktopHost::CountRedrawDifferences(long long& differing, std::string& error) {
  differing = 0;
  if (!Open(error)) return false;
  if (!KeepPicture()) {
    error = "the window keeps no picture to compare (no picture texture could be made)";
    return false;
  }
  // The picture the frames left, a whole redraw, and a whole redraw in which every call is drawn
  // in full, nothing cut away under opaque drawing: all three must agree. A window drawn in
  // software must show the picture the frames left, copied to it as frames copy it.
  std::vector<uint32_t> incremental, whole, uncut, shown;
  int w = 0, h = 0;
  if (Draw()) Present();
  if (!ReadPicture(incremental, w, h, error)) return false;
  if (windowSurface_ && !ReadWindowSurface(shown, w, h, error)) return false;
  guiRenderer_->Invalidate();
  bool drawn = Draw();
  if (!ReadPicture(whole, w, h, error)) return false;
  guiRenderer_->Invalidate();
  guiRenderer_->cutCovered = false;
  drawn = Draw() || drawn;
  guiRenderer_->cutCovered = true;
  if (!ReadPicture(uncut, w, h, error)) return false;
  guiRenderer_->Invalidate();
  for (size_t i = 0; i < whole.size(); ++i)
    differing += incremental[i] != whole[i] || whole[i] != uncut[i] ||
                 (!shown.empty() && (shown[i] & 0xffffff) != (incremental[i] & 0xffffff));
  if (drawn) {
    presentWhole_ = true;
    Present();
  }
  return true;
}

bool DesktopHost::MeasureFrames(int frames, nlohmann::ordered_json& out, std::string& error) {
  if (!Open(error)) return false;
  uint64_t freq = SDL_GetPerformanceFrequency();
  auto timeFrame = [&](bool whole, bool cold = false) {
    if (whole) guiRenderer_->Invalidate();
    if (cold) guiRenderer_->ForgetBackdrop();
    uint64_t start = SDL_GetPerformanceCounter();
    if (Draw()) Present();
    return double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(freq);
  };
  std::vector<double> full, cold, idle, running, drawing, drawingRender;
  std::vector<long long> drawingPixels;
  // Whole redraws from nothing (every call drawn, no kept picture of the still layers), then
  // whole redraws as the renderer makes them.
  for (int i = 0; i < frames; ++i) cold.push_back(timeFrame(true, true));
  for (int i = 0; i < frames; ++i) timeFrame(false);  // the still start settles again
  for (int i = 0; i < frames; ++i) full.push_back(timeFrame(true));
  for (int i = 0; i < frames; ++i) idle.push_back(timeFrame(false));
  // Then frames as the program runs them, time passing: what moves or counts is drawn again.
  const gui::RenderStats before = guiRenderer_->stats;
  double drawnShare = 0;
  for (int i = 0; i < frames; ++i) {
    // Frames that only make pictures for the next ones count as drawing (they cost as much).
    auto drawingFrames = [this] {
      const gui::RenderStats& s = guiRenderer_->stats;
      return s.framesPartial + s.framesFull + s.framesMaking;
    };
    const long long drawn = drawingFrames();
    const long long making = guiRenderer_->stats.framesMaking;
    uint64_t start = SDL_GetPerformanceCounter();
    Frame();
    running.push_back(double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(freq));
    if (drawingFrames() != drawn) {
      if (guiRenderer_->stats.framesMaking != making) {
        drawing.push_back(running.back());
        drawingPixels.push_back(0);
        drawingRender.push_back(lastRenderMs_);
        continue;
      }
      drawnShare += double(guiRenderer_->stats.lastDirtyPixels) /
                    (double(facts_.width) * facts_.height) / frames;
      drawing.push_back(running.back());
      drawingPixels.push_back(guiRenderer_->stats.lastDirtyPixels);
      drawingRender.push_back(lastRenderMs_);
    }
  }
  const gui::RenderStats& after = guiRenderer_->stats;
  out["full"] = Summary(full);
  out["full_cold"] = Summary(cold);
  out["idle"] = Summary(idle);
  out["running"] = Summary(running);
  out["running"]["unchanged"] = after.framesUnchanged - before.framesUnchanged;
  out["running"]["partial"] = after.framesPartial - before.framesPartial;
  out["running"]["whole"] = after.framesFull - before.framesFull;
  out["running"]["drawn_share"] = drawnShare;  // of the screen's pixels, a frame on average
  // The running frames that drew something (a countdown's tick, a step of an animation).
  out["running"]["drawing_median_ms"] = Summary(drawing)["median_ms"];
  // Each of them in order, with the pixels it drew again.
  out["running"]["drawing_ms"] = drawing;
  out["running"]["drawing_pixels"] = drawingPixels;
  // Their drawing and showing alone (a window's frames also wait for their time).
  out["running"]["drawing_render_median_ms"] = Summary(drawingRender)["median_ms"];
  // What drew the frames and where the picture is kept.
  SDL_RendererInfo info{};
  out["renderer"] = SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "";
  out["picture"] = !window_         ? "surface"
                   : windowSurface_ ? "surface copied to the window"
                   : picture_       ? "texture copied to the window"
                                    : "window back buffer";
  return true;
}

bool DesktopHost::PictureBehind() const {
  return guiRenderer_ && guiRenderer_->makingLeft();
}

bool DesktopHost::RecordFrames(std::string& error) {
  if (!Open(error)) return false;
  recordingFrames_ = true;
  recordedFrames_ = 0;
  recordedMs_.clear();
  recordedPixels_.clear();
  recordedMaking_.clear();
  recordedDecoded_.clear();
  recordedPrepared_.clear();
  return true;
}

bool DesktopHost::RecordedFrames(nlohmann::ordered_json& out, std::string& error) {
  if (!recordingFrames_) {
    error = "no frames are being recorded (record-frames starts it)";
    return false;
  }
  recordingFrames_ = false;
  out["frames"] = recordedFrames_;
  out["drawing"] = recordedMs_.size();
  out["drawing_median_ms"] = Summary(recordedMs_)["median_ms"];
  out["drawing_max_ms"] = Summary(recordedMs_)["max_ms"];
  out["drawing_ms"] = recordedMs_;
  out["drawing_pixels"] = recordedPixels_;
  // Package pictures made into textures, and stretched or turned copies made, in each of them.
  out["drawing_decoded"] = recordedDecoded_;
  out["drawing_prepared"] = recordedPrepared_;
  // Whether each only made pictures for the frames after it (nothing drawn, no pixels).
  out["drawing_making"] = recordedMaking_;
  return true;
}

bool DesktopHost::QuitRequested() const {
  return windowClosed_ || gStopSignal != 0 || engine::Application::IsQuitRequested();
}

void DesktopHost::RunUntilQuit() {
  // Without a script to drive it, a headless run would otherwise spin through simulated time.
  paceHeadless_ = true;
  while (!QuitRequested()) Frame();
  paceHeadless_ = false;
}

void DesktopHost::StopOnSignals() {
  struct sigaction action {};
  action.sa_handler = [](int) { gStopSignal = 1; };
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace desktop
