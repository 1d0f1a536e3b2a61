/*
 * Turns one pointer sample per frame into at most one swipe direction per touch. A press stores
 * the start point and arms the recognizer; held frames then measure the travel from there until it
 * is long enough. GestureOnClick also hands the result to GH, whose handlers are kept under ids.
 */
#include "input/GestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Log.h"

namespace input {

const char* GestureStateName(GestureState state) {
  switch (state) {
    case GestureState::Null:
      return "Null";
    case GestureState::Up:
      return "Up";
    case GestureState::Down:
      return "Down";
    case GestureState::Right:
      return "Right";
    case GestureState::Left:
      return "Left";
    case GestureState::UpRight:
      return "UpRight";
    case GestureState::UpLeft:
      return "UpLeft";
    case GestureState::DownRight:
      return "DownRight";
    case GestureState::DownLeft:
      return "DownLeft";
  }
  return "Unknown";
}

GestureEvent::HandlerId GestureEvent::Add(GestureHandler handler) {
  // Ids count up from 1 and are not given out again after Remove or Clear, so an old id cannot hit
  // a newer handler.
  const HandlerId id = ++nextId;
  handlers.push_back({id, std::move(handler)});
  return id;
}

void GestureEvent::Remove(HandlerId id) {
  std::erase_if(handlers, [id](const Entry& e) { return e.id == id; });
}

void GestureEvent::Invoke(GestureState state) const {
  const auto present = handlers;  // a handler may add or remove handlers
  for (const auto& e : present) {
    if (e.handler) e.handler(state);
  }
}

std::optional<GestureState> GestureRecognizer::Recognize(bool allD, const PointerSample& pointer) {
  _GestureStateBe = GestureState::Null;
  if (pointer.down) {
    _MousePos = {pointer.x, pointer.y};
    _IsInvaild = true;
  }
  if (!pointer.held || !_IsInvaild) return std::nullopt;

  const float vx = pointer.x - _MousePos.x;
  const float vy = pointer.y - _MousePos.y;
  const float length = std::sqrt(vx * vx + vy * vy);
  // Exactly the minimum is not enough, and the negated test also turns away a NaN length.
  if (!(length > _MinGestureDistance)) return std::nullopt;  // keep waiting, still armed

  // Scales the travel to the minimum distance, keeping its direction: (30, 40) has length 50 and
  // becomes (12, 16).
  const float a = vx * (_MinGestureDistance / length);
  const float b = vy * (_MinGestureDistance / length);
  const float c = std::fabs(a);
  const float d = std::fabs(b);

  GestureState state = GestureState::Null;
  // A diagonal is a direction roughly 24 to 66 degrees off the horizontal. For (12, 16) the
  // difference is 4, under 10, so it is UpRight; without allD it is Up.
  if (allD && std::fabs(c - d) < _MinGestureDistance * 0.5f) {
    if (a > 0) state = GestureState::Right;
    if (a < 0) state = GestureState::Left;
    if (b > 0) {
      if (state == GestureState::Right) state = GestureState::UpRight;
      if (state == GestureState::Left) state = GestureState::UpLeft;
    } else if (b < 0) {
      if (state == GestureState::Right) state = GestureState::DownRight;
      if (state == GestureState::Left) state = GestureState::DownLeft;
    }
  } else if (c > d) {
    if (a > 0) state = GestureState::Right;
    if (a < 0) state = GestureState::Left;
  } else if (c < d) {
    if (b > 0) state = GestureState::Up;
    if (b < 0) state = GestureState::Down;
  }
  _GestureStateBe = state;

  engine::Log::Info(GestureStateName(state));
  // Disarms until the next press, so holding on after a swipe reports nothing more.
  _IsInvaild = false;
  return state;
}

std::optional<GestureState> GestureRecognizer::GestureOnClick(bool allD,
                                                              const PointerSample& pointer) {
  auto state = Recognize(allD, pointer);
  if (state && !GH.Empty()) GH.Invoke(*state);
  return state;
}

}  // namespace input
