// The key monitor: watches the keyboard or remote control every frame, logs presses and
// releases for diagnosis and forwards the navigation keys to the current focus controller.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "input/GestureRecognizer.h"

namespace input {

// The keys of one frame as the monitor reads them.
class KeyState {
 public:
  virtual ~KeyState() = default;
  virtual bool GetKeyDown(int code) const = 0;  // went down this frame
  virtual bool GetKey(int code) const = 0;      // held (or went down) this frame
};

// The engine's input of the current frame.
class EngineKeys : public KeyState {
 public:
  explicit EngineKeys(const engine::Input& in) : in_(in) {}
  bool GetKeyDown(int code) const override { return in_.GetKeyDown(code); }
  bool GetKey(int code) const override { return in_.GetKey(code); }

 private:
  const engine::Input& in_;
};

class KeyboardEvent {
 public:
  static constexpr int kConfirm = 13;
  static constexpr int kBack = 27;
  static constexpr int kUp = 273;
  static constexpr int kDown = 274;
  static constexpr int kRight = 275;
  static constexpr int kLeft = 276;
  // The platform's key numbering runs from 0 up to this code; the diagnosis walks it in order.
  static constexpr int kLastKeyCode = 511;

  // Becomes `inst`.
  KeyboardEvent();
  ~KeyboardEvent();
  KeyboardEvent(const KeyboardEvent&) = delete;
  KeyboardEvent& operator=(const KeyboardEvent&) = delete;

  static KeyboardEvent* inst;

  // One frame: diagnosis, key forwarding, swipes.
  void Update(const KeyState& keys, const PointerSample& pointer);
  void Update(const engine::Input& in) { Update(EngineKeys(in), PointerSample::From(in)); }

  // The platform's name of a key code ("Return", "UpArrow", "A", ...).
  static std::string KeyName(int code);

  bool debugKey = true;
  std::vector<int> ClickBtnList;
  // Set by the most recently made focus controller; never cleared.
  std::function<void(int)> KeyDown;
  std::function<void(GestureState)> GestureAction;     // eight directions
  std::function<void(GestureState)> GestureMaxAction;  // four directions
  // Whether the device is driven by a remote control (the device-kind query of the
  // configuration); arrows and confirm are forwarded only then.
  std::function<bool()> isVRorBox = [] { return false; };

  GestureRecognizer recognizer;

 private:
  void LogKey(int code, const char* type) const;
  void Swipe(bool allD, const std::function<void(GestureState)>& gate,
             const PointerSample& pointer);
};

}  // namespace input
