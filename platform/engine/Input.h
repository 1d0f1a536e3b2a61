// Pointer, key and text input of the current frame. The host (SDL events) or the scenario driver
// feeds events between frames; the runtime latches them at the start of a frame, so "down" and
// "up" are true for exactly one frame. Positions are window pixels, origin bottom-left, y up.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace engine {

namespace KeyCode {
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int UpArrow = 273;
constexpr int DownArrow = 274;
constexpr int RightArrow = 275;
constexpr int LeftArrow = 276;
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Space = 32;
constexpr int Delete = 127;
constexpr int Home = 278;
constexpr int End = 279;
constexpr int PageUp = 280;
constexpr int PageDown = 281;
constexpr int RightShift = 303;
constexpr int LeftShift = 304;
constexpr int RightControl = 305;
constexpr int LeftControl = 306;
constexpr int RightAlt = 307;
constexpr int LeftAlt = 308;
// Letters and digits are their lower-case ASCII codes ('a' = 97, '0' = 48).
}  // namespace KeyCode

struct PointerPosition {
  float x = 0;
  float y = 0;
};

// One pointer event as fed, in order, for consumers that need every press and release of a frame.
struct PointerEvent {
  float x = 0;
  float y = 0;
  bool down = false;
};

class Input {
 public:
  // --- read by the application during a frame
  bool GetPointerDown() const { return pointerDown_; }  // pressed this frame
  bool GetPointer() const { return pointerHeld_; }      // down now, or pressed this frame
  bool GetPointerUp() const { return pointerUp_; }      // released this frame
  PointerPosition pointerPosition() const { return position_; }
  const std::vector<PointerEvent>& PointerEvents() const { return frameEvents_; }

  bool GetKeyDown(int code) const { return keysDown_.count(code) != 0; }
  bool GetKey(int code) const { return keysHeld_.count(code) != 0 || GetKeyDown(code); }
  bool GetKeyUp(int code) const { return keysUp_.count(code) != 0; }
  bool anyKeyDown() const { return !keysDown_.empty(); }
  // Some key is down now (pressed this frame or held).
  bool anyKey() const { return !keysDown_.empty() || !keysHeld_.empty(); }
  // UTF-8 text typed this frame.
  const std::string& inputString() const { return text_; }

  // --- fed by the host or the driver between frames
  void FeedPointer(float x, float y, bool down);
  void FeedPointerMove(float x, float y);
  void FeedKey(int code, bool down);
  void FeedText(const std::string& utf8);

  // Makes the events fed since the last frame this frame's state. Called by the runtime.
  void BeginFrame();
  void Reset();

 private:
  // pending, fed since the last frame
  std::vector<PointerEvent> pendingEvents_;
  bool pendingMoved_ = false;
  PointerPosition pendingPosition_;
  std::vector<std::pair<int, bool>> pendingKeys_;
  std::string pendingText_;
  bool physicalPointerDown_ = false;

  // this frame
  bool pointerDown_ = false;
  bool pointerHeld_ = false;
  bool pointerUp_ = false;
  PointerPosition position_;
  std::vector<PointerEvent> frameEvents_;
  std::set<int> keysDown_;
  std::set<int> keysHeld_;
  std::set<int> keysUp_;
  std::string text_;
};

}  // namespace engine
