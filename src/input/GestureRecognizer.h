// The swipe recognizer of the direction-answering screens: one direction per touch, four or
// eight, reported as soon as the pointer has travelled more than 20 pixels from where it went
// down. The screen feeds it once per frame.
#pragma once

#include <optional>

#include "engine/Input.h"
#include "input/GestureState.h"

namespace input {

// The primary pointer in one frame: pressed this frame, held (or pressed), position in pixels
// with the origin at the bottom left and y upward.
struct PointerSample {
  bool down = false;
  bool held = false;
  float x = 0;
  float y = 0;

  static PointerSample From(const engine::Input& in) {
    const auto p = in.pointerPosition();
    return {in.GetPointerDown(), in.GetPointer(), p.x, p.y};
  }
};

class GestureRecognizer {
 public:
  // One frame of recognition. A recognized swipe is logged by name, uses up the touch and is
  // handed to GH (when it has handlers) and returned; the state is Null when the swipe lies
  // exactly on a diagonal and diagonals are not allowed.
  std::optional<GestureState> GestureOnClick(bool allD, const PointerSample& pointer);
  std::optional<GestureState> GestureOnClick(bool allD, const engine::Input& in) {
    return GestureOnClick(allD, PointerSample::From(in));
  }

  // The same without handing the result to GH (the key monitor routes it itself).
  std::optional<GestureState> Recognize(bool allD, const PointerSample& pointer);

  GestureEvent GH;

  engine::PointerPosition _MousePos;
  bool _IsInvaild = false;
  GestureState _GestureStateBe = GestureState::Null;
  float _MinGestureDistance = 20;
};

}  // namespace input
