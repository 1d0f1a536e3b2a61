/*
 * Turns times and key states into texts and actions without touching the player; the press count
 * lives with the caller.
 */
#include "video/PlayerRules.h"

#include <cmath>
#include <cstdio>

namespace video {

std::string PlayClock(double seconds) {
  // Negative times show as 00:00, and minutes run past 59: 3725 s gives "62:05".
  auto whole = static_cast<long long>(std::floor(std::max(0.0, seconds)));
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
  return text;
}

std::string PlayTimeText(double position, double length) {
  return PlayClock(position) + "/" + PlayClock(length);
}

PlayerKeyAction StepPlayerKeys(const PlayerKeyFrame& keys, bool accepting, bool hidden,
                               std::int64_t& presses) {
  PlayerKeyAction a;
  if (!keys.anyHeld || !accepting) return a;
  a.restartHideTimer = true;
  if (keys.anyDown) {
    if (keys.pointerHeld) return a;
    // The key that reveals the controls does nothing else.
    if (hidden) {
      a.show = true;
      return a;
    }
    if (keys.returnDown) a.toggle = true;
    if (keys.leftDown) {
      // Left and right share one count, so the tenth press seeks in its own direction.
      if (++presses % 10 == 0) {
        a.seek = -1;
        return a;
      }
    }
    if (keys.rightDown) {
      if (++presses % 10 == 0) a.seek = 1;
    }
    return a;
  }
  // Reached only in frames without a new press; left wins over right.
  if (keys.leftHeld) {
    a.seek = -1;
  } else if (keys.rightHeld) {
    a.seek = 1;
  }
  return a;
}

}  // namespace video
