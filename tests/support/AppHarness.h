// Boots the real application in-process, headless: a fresh runtime on simulated time, a UI root
// sized like a window, in-memory preferences, a scripted host activity and the built asset
// folder served to file:// reads. Tests drive it with taps routed through the UI toolkit and
// with simulated seconds, and read back screens, toasts and log lines.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScriptedHost.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/WebRequest.h"

namespace gui {
class GObject;
class GRoot;
}  // namespace gui

namespace testing_support {

struct AppOptions {
  int windowWidth = 1920;
  int windowHeight = 1080;
  // What the host answers to 100 (none: it never answers) and to 102 (none: never).
  std::optional<nlohmann::ordered_json> channelAnswer =
      nlohmann::ordered_json{{"EventCode", 100}, {"channel", "3000"}};
  std::optional<nlohmann::ordered_json> screenAnswer = nlohmann::ordered_json{
      {"EventCode", 102}, {"screenWidth", 1920}, {"screenHight", 1080}, {"ydpi", 96}};
  // Host frames between a request and its answer.
  int hostDelayFrames = 0;
  // Replaces UI/files.txt (none: the built one; "" with fileListMissing: no list at all).
  std::optional<std::string> filesList;
  bool fileListMissing = false;
  // Replaces UI files by name ("toast" -> its text); an empty optional removes the file.
  std::map<std::string, std::optional<std::string>> uiFiles;
  // A quality level stored before start (none: nothing stored).
  std::optional<std::int32_t> quality;
  // The built, read-only asset folder.
  std::string assetDir = OVISEL_ASSET_DIR;
};

class AppHarness {
 public:
  static constexpr double kFrame = 1.0 / 30;

  explicit AppHarness(AppOptions options = {});
  ~AppHarness();
  AppHarness(const AppHarness&) = delete;
  AppHarness& operator=(const AppHarness&) = delete;

  // Runs app::Main::Start, with the scene objects a test adds.
  void Boot(const std::function<void()>& sceneObjects = {});
  // Boots and runs frames until "Init Over" is logged (false after `maxSeconds` without it).
  bool BootToInitOver(double maxSeconds = 5, const std::function<void()>& sceneObjects = {});

  void Frame(double seconds = kFrame);
  void RunFor(double seconds);
  // Frames until `done` holds, at most `maxSeconds`; whether it came true.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 5);

  // A press and a release at a window pixel (y grows downwards), routed by the toolkit's hit
  // test and fed to the engine's input, one frame each.
  void Tap(double windowX, double windowY);
  // Taps the centre of an object on screen; false when it is not on the stage.
  bool Tap(const gui::GObject* object);

  // A drag from one window pixel to another over `frames` frames, pressed on the first and
  // released after the last.
  void Swipe(double fromX, double fromY, double toX, double toY, int frames = 5);
  // Text typed into the focused text input.
  void Type(const std::string& utf8);

  gui::GRoot& root() { return *root_; }
  ScriptedHost& host() { return *host_; }
  engine::MemoryPlayerPrefs& prefs() { return *prefs_; }

  std::vector<std::string> Screens() const;
  std::vector<std::string> Toasts() const;
  bool LogHas(const std::string& fragment) const { return engine::Log::Contains(fragment); }
  // Index of the first captured line containing `fragment` at or after `from`; -1 when none.
  int LogIndex(const std::string& fragment, int from = 0) const;
  std::vector<engine::LogLine> Logs() const { return engine::Log::Captured(); }
  // The progress the loading bar shows now (-1 when no loading panel is open).
  double LoadingValue() const;

 private:
  void MakeAssetCopy();
  bool ServeFile(const engine::WebRequest& request, engine::WebResponse& response);

  AppOptions options_;
  std::shared_ptr<gui::GRoot> root_;
  std::shared_ptr<ScriptedHost> host_;
  std::shared_ptr<engine::MemoryPlayerPrefs> prefs_;
  std::shared_ptr<engine::ScriptedWebTransport> transport_;
  std::string tempAssets_;
  std::uint64_t hostHook_ = 0;
  std::uint64_t guiHook_ = 0;
};

}  // namespace testing_support
