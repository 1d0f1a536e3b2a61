// The video player screen's plain rules: the position texts under the picture and what the keys
// of one frame do (Return toggles, a short arrow press seeks only every tenth time, a held arrow
// seeks a second per frame).
#pragma once

#include <cstdint>
#include <string>

namespace video {

// "MM:SS" of whole minutes and whole seconds (0-59), each at least two digits: 59.7 s -> "00:59".
std::string PlayClock(double seconds);
// The control's text: the position's clock, "/", the length's clock: "01:05/12:30".
std::string PlayTimeText(double position, double length);

// The keys as one frame sees them.
struct PlayerKeyFrame {
  bool anyHeld = false;  // some key is down now
  bool anyDown = false;  // some key went down in this frame
  bool pointerHeld = false;
  bool returnDown = false;
  bool leftDown = false;
  bool rightDown = false;
  bool leftHeld = false;
  bool rightHeld = false;
};

// What the screen does about them.
struct PlayerKeyAction {
  bool restartHideTimer = false;  // hide the controls 3 s from now
  bool show = false;              // the controls were hidden: show them
  bool toggle = false;            // Return: pause when playing, play when paused
  double seek = 0;                // seconds to move the position by
};

// One frame of key handling. `accepting` is the screen's button switch; `hidden` whether the
// controls are hidden; `presses` counts arrow presses since the player opened.
PlayerKeyAction StepPlayerKeys(const PlayerKeyFrame& keys, bool accepting, bool hidden,
                               std::int64_t& presses);

}  // namespace video
