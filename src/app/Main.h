// The entry object of a run: makes the bridge, sound and key-monitor objects, scales the UI,
// registers the screens, then runs the start-up chain (file list -> host facts -> preference
// defaults, quality, shared packages -> "Login") with the loading bar at 10, 15, 20, 30, 40.
#pragma once

#include <string_view>

#include <cstdint>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

namespace bridge {
class EventDelegate;
class PhoneEventScript;
}  // namespace bridge
namespace input {
class KeyboardEvent;
class OnScreenKeyboard;
}  // namespace input
namespace engine {
class Behaviour;
class Scene;
}  // namespace engine
namespace vr {
class VRAwake;
class GyroController;
}  // namespace vr
namespace ui {
class AudioHelper;
}
namespace video {
class VideoPlayerComponent;
}

namespace app {

class Main {
 public:
  static Main* inst;
  // Set by nothing; the service screen shows its other contact page only when it is true.
  static bool isOtherPut;
  // Told once at the end of start-up when the saved data could not be read; the copy's path
  // follows.
  static constexpr std::string_view kDamagedStoreToast = "保存的数据无法读取，已另存为 ";

  // Starts the application: the host activity, the preference store and the UI root must be in
  // place. `sceneObjects` makes the objects the scene provides beyond the ones made here (the
  // network transport, the stereo rig); it runs after the bridge and sound objects exist and
  // before the UI is scaled. Runs until the first asynchronous step and returns; the frame loop
  // does the rest.
  static Main& Start(const std::function<void()>& sceneObjects = {});
  // Ends the run's objects and every static of the frame (tests, and a host that restarts).
  static void Shutdown();

  ~Main();
  Main(const Main&) = delete;
  Main& operator=(const Main&) = delete;

 private:
  Main();
  void Run(const std::function<void()>& sceneObjects);
  void OnFileList();
  void OnHostFacts(const nlohmann::ordered_json& answer);
  // The rest of the start-up, a frame after the host's facts: the packages and the login.
  void ShowFirstScreen();
  // A headset: the stereo rig around the main camera, turned by the gyroscope and by dragging.
  void BuildHeadsetRig();

  std::unique_ptr<bridge::EventDelegate> eventDelegate_;
  std::unique_ptr<bridge::PhoneEventScript> phoneEventScript_;
  std::unique_ptr<ui::AudioHelper> audioHelper_;
  std::unique_ptr<input::KeyboardEvent> keyboardEvent_;
  std::unique_ptr<video::VideoPlayerComponent> videoPlayer_;
  // On a remote-driven device: the keyboard text inputs bring up.
  std::unique_ptr<input::OnScreenKeyboard> onScreenKeyboard_;
  // The 3D scene the interface stands in (the UI root's world while the run lasts).
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<vr::VRAwake> vrAwake_;
  vr::GyroController* gyro_ = nullptr;
  std::weak_ptr<const void> gyroAlive_;
  engine::Behaviour* keyPump_ = nullptr;
  std::weak_ptr<const void> keyPumpAlive_;
};

}  // namespace app
