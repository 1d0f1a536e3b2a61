/*
 * Reads the keys of a frame, logs presses and releases while debugKey is set, forwards navigation
 * keys to KeyDown, and then looks for swipes. Both swipe passes share one recognizer, so a touch
 * recognized by one is used up for the other.
 */
#include "input/KeyboardEvent.h"

#include <algorithm>

#include "engine/Log.h"

namespace input {

KeyboardEvent* KeyboardEvent::inst = nullptr;

KeyboardEvent::KeyboardEvent() {
  inst = this;
}

KeyboardEvent::~KeyboardEvent() {
  // A newer monitor may have taken over inst, which must then stay.
  if (inst == this) inst = nullptr;
}

std::string KeyboardEvent::KeyName(int code) {
  switch (code) {
    case 8:
      return "Backspace";
    case 9:
      return "Tab";
    case 13:
      return "Return";
    case 27:
      return "Escape";
    case 32:
      return "Space";
    case 127:
      return "Delete";
    case 273:
      return "UpArrow";
    case 274:
      return "DownArrow";
    case 275:
      return "RightArrow";
    case 276:
      return "LeftArrow";
    default:
      break;
  }
  if (code >= '0' && code <= '9') return "Alpha" + std::string(1, static_cast<char>(code));
  if (code >= 'a' && code <= 'z') return std::string(1, static_cast<char>(code - 'a' + 'A'));
  return "Key" + std::to_string(code);
}

void KeyboardEvent::LogKey(int code, const char* type) const {
  engine::Log::Error("KeyboardEventCurrent Key is : " + KeyName(code) +
                     " CODE : " + std::to_string(code) + " Type is :" + type);
}

void KeyboardEvent::Update(const KeyState& keys, const PointerSample& pointer) {
  int firstDown = -1;
  // Stops at the lowest code, so of two keys pressed in one frame only that one is logged; the
  // forwarding below asks for each key itself.
  for (int code = 0; code <= kLastKeyCode && firstDown < 0; ++code) {
    if (keys.GetKeyDown(code)) firstDown = code;
  }

  if (debugKey) {
    if (firstDown >= 0) {
      ClickBtnList.push_back(firstDown);
      LogKey(firstDown, "Down");
    } else {
      bool anyHeld = false;
      for (int code = 0; code <= kLastKeyCode && !anyHeld; ++code) anyHeld = keys.GetKey(code);
      // Releases wait until no key is held and come one per frame, oldest press first: with A and
      // then B pressed and both let go, A is logged in one frame and B in the next.
      if (!anyHeld) {
        auto released = std::find_if(ClickBtnList.begin(), ClickBtnList.end(),
                                     [&](int code) { return !keys.GetKey(code); });
        if (released != ClickBtnList.end()) {
          LogKey(*released, "Up");
          ClickBtnList.erase(released);
        }
      }
    }
  }

  if (firstDown >= 0 && KeyDown) {
    const auto forward = KeyDown;  // the controller may replace the action while it runs
    if (isVRorBox && isVRorBox()) {
      if (keys.GetKeyDown(kConfirm)) {
        forward(kConfirm);
      } else if (keys.GetKeyDown(kRight)) {
        forward(kRight);
      } else if (keys.GetKeyDown(kLeft)) {
        forward(kLeft);
      }
      // A separate chain from the one above, so one frame can forward both Right and Up, while
      // Confirm hides Right and Left.
      if (keys.GetKeyDown(kUp)) {
        forward(kUp);
      } else if (keys.GetKeyDown(kDown)) {
        forward(kDown);
      }
    }
    // Outside the remote test, so back is forwarded on every device.
    if (keys.GetKeyDown(kBack)) forward(kBack);
  }

  // Four directions go first: with both actions set, this pass uses up the swipe and GestureAction
  // receives no diagonals.
  Swipe(false, GestureMaxAction, pointer);
  Swipe(true, GestureAction, pointer);
}

void KeyboardEvent::Swipe(bool allD, const std::function<void(GestureState)>& gate,
                          const PointerSample& pointer) {
  if (!gate) return;
  if (auto state = recognizer.Recognize(allD, pointer)) {
    // Copied before either runs, so an action that replaces the other does not change who gets
    // this swipe.
    const auto eight = GestureAction;
    const auto four = GestureMaxAction;
    if (eight) eight(*state);
    if (four) four(*state);
  }
}

}  // namespace input
