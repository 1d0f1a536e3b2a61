// The desktop host: the window (or the headless software surface), the frame loop at 30 fps, the
// translation of SDL events into engine input, the screen facts it reports, and screenshots.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/CommandLine.h"
#include "desktop/GuiScene.h"
#include "desktop/HostStandIn.h"
#include "desktop/ScenarioDriver.h"
#include "desktop/SceneQuery.h"
#include "desktop/Settings.h"

namespace gui {
class GRoot;
class Renderer;
}  // namespace gui

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace desktop {

// The one line a windowed run without a display ends with.
std::string NoDisplayMessage(const std::string& reason);

class DesktopHost : public DriverHost {
 public:
  DesktopHost(const Options& options, const Settings& settings);
  ~DesktopHost() override;

  // Opens the window or the offscreen surface; run lazily by the first frame so that a script's
  // size and dpi come first. False with `error` set when SDL cannot give us one.
  bool Open(std::string& error);
  bool IsOpen() const { return renderer_ != nullptr; }
  const std::string& OpenError() const { return openError_; }

  // A windowed run needs a display: false, with the one line to tell the user, when SDL finds
  // none (or only a driver that shows nothing, unless SDL_VIDEODRIVER names it). Keeps SDL's
  // video open for the window when there is one.
  static bool CheckDisplay(std::string& error);

  // Runs frames until the program quits (the window closes or the application asks).
  void RunUntilQuit();
  // SIGINT and SIGTERM end the run at the next frame, so the log and the store close cleanly.
  static void StopOnSignals();
  const ScreenFacts& Facts() const { return facts_; }
  // Makes the host activity stand-in that answers from this host's facts and clipboard and
  // installs it as the application's host activity (until this host ends).
  std::shared_ptr<HostStandIn> InstallHostActivity(const std::string& settingsFile);
  // The system clipboard; false without a window.
  bool SetClipboard(const std::string& text);
  // Runs once, when the window or the offscreen surface has opened: the application starts here,
  // after the script's size and dpi and with the renderer's facts known.
  std::function<void()> onOpen;
  // Runs once, right after the first frame's picture is presented (what the program should not
  // open before the first picture is up, the sound device, opens here).
  std::function<void()> afterFirstPresent;
  GuiScene& Gui() { return *scene_; }
  // Opens a main screen by name (set by the application link); the driver's `open`.
  std::function<bool(const std::string& name, std::string& error)> openScreen;
  std::shared_ptr<gui::GRoot> Root() const { return root_; }

  // DriverHost
  void SetWindowSize(int width, int height) override;
  void SetDpi(double dpi) override;
  void SetChannel(long long channel) override;
  void SetLocalNow(const LocalDateTime& now) override;
  void Frame() override;
  void Pointer(double x, double y, bool down) override;
  void Key(int code, bool down) override;
  void Text(const std::string& utf8) override;
  bool SavePng(const std::string& file, std::string& error) override;
  int WindowWidth() const override { return facts_.width; }
  int WindowHeight() const override { return facts_.height; }
  SceneQuery& Scene() override { return *scene_; }
  bool OpenScreen(const std::string& name, std::string& error) override;
  bool QuitRequested() const override;
  bool CountRedrawDifferences(long long& differing, std::string& error) override;
  bool MeasureFrames(int frames, nlohmann::ordered_json& out, std::string& error) override;
  bool RecordFrames(std::string& error) override;
  bool PictureBehind() const override;
  bool RecordedFrames(nlohmann::ordered_json& out, std::string& error) override;

 private:
  void PumpEvents();
  // The stand-in gyroscope: the device turned further by `yaw` degrees right, `pitch` down.
  void TurnGyro(double yaw, double pitch);
  void FeedGui();
  // Makes sure an accelerated window has its picture texture at the window's output size (made
  // anew, to be drawn whole, when the size changed); false when none could be made.
  bool KeepPicture();
  // Brings the picture up to date; false when nothing changed since the last one.
  bool Draw();
  // Shows the picture: the rectangle drawn last, or all of it after the window lost its pixels.
  void Present();
  void Render();
  void RunFrame();
  // The kept picture's pixels (ARGB), w x h.
  bool ReadPicture(std::vector<uint32_t>& pixels, int& w, int& h, std::string& error);
  // What a window drawn in software shows (ARGB), expected w x h.
  bool ReadWindowSurface(std::vector<uint32_t>& pixels, int w, int h, std::string& error);

  Options options_;
  ScreenFacts facts_;
  bool dpiOverridden_ = false;
  bool sizeFixed_ = false;  // --size or a script's size: the window keeps it
  std::string openError_;
  bool openFailed_ = false;
  bool windowClosed_ = false;
  bool pointerDown_ = false;
  bool shiftHeld_ = false;
  double gyroYaw_ = 0, gyroPitch_ = 0;
  bool paceHeadless_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // Headless, or a window drawn in software: the frame the software renderer draws into.
  SDL_Surface* surface_ = nullptr;
  bool windowSurface_ = false;  // surface_ is copied to the window's surface
  // An accelerated window's frame, drawn into this texture, which keeps its pixels, and copied
  // whole to the back buffer to be presented.
  SDL_Texture* picture_ = nullptr;
  int pictureW_ = 0, pictureH_ = 0;
  bool presentWhole_ = false;  // the window lost its pixels: the whole picture is shown again
  double lastRenderMs_ = 0;    // the last drawn frame's drawing and showing
  uint64_t lastFrameCounter_ = 0;
  // Frames kept by RecordFrames: every frame's count, and the time and pixels of those that drew.
  bool recordingFrames_ = false;
  long long recordedFrames_ = 0;
  std::vector<double> recordedMs_;
  std::vector<long long> recordedPixels_;
  std::vector<long long> recordedDecoded_, recordedPrepared_;
  std::vector<bool> recordedMaking_;
  std::vector<uint64_t> hooks_;
  std::shared_ptr<gui::GRoot> root_;
  std::unique_ptr<gui::Renderer> guiRenderer_;
  std::unique_ptr<GuiScene> scene_;
  std::weak_ptr<HostStandIn> hostActivity_;
  // Input for the toolkit, handed over at the start of the next frame as the engine's is.
  struct GuiEvent {
    enum Kind { Pointer, Text, Backspace, EditKey } kind;
    double x = 0, y = 0;
    bool down = false;
    std::string text;
    int key = 0;  // EditKey: a gui::GRoot::EditKey
  };
  std::vector<GuiEvent> guiEvents_;
};

}  // namespace desktop
