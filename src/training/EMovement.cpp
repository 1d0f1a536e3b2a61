#include "training/EMovement.h"

#include <cmath>

#include "engine/Random.h"

namespace training {

Bounds MoveBounds(const Rect& frame, float side) {
  const float h = side / 2;
  Bounds b{frame.y + h, frame.y + frame.height - h, frame.x + h, frame.x + frame.width - h};
  if (b.left > b.right) b.left = b.right = frame.x + frame.width / 2;
  if (b.top > b.bottom) b.top = b.bottom = frame.y + frame.height / 2;
  return b;
}

Vec2 RandomPlace(const Bounds& bounds) {
  return {engine::Random::Range(bounds.left, bounds.right),
          engine::Random::Range(bounds.top, bounds.bottom)};
}

Vec2 EMovement::Target() {
  std::int32_t edge = moveType;
  while (edge == moveType) edge = engine::Random::Range(1, 5);
  moveType = edge;
  switch (edge) {
    case 1:
      return {engine::Random::Range(bounds.left, bounds.right), bounds.top};
    case 2:
      return {engine::Random::Range(bounds.left, bounds.right), bounds.bottom};
    case 3:
      return {bounds.left, engine::Random::Range(bounds.top, bounds.bottom)};
    default:
      return {bounds.right, engine::Random::Range(bounds.top, bounds.bottom)};
  }
}

Vec2 EMovement::ImgMoveAction(Vec2 position, bool justSet) {
  if (justSet) {
    rebound = Rebound::None;
    position = Target();
  }
  const float diag = std::hypot(bounds.left - bounds.right, bounds.top - bounds.bottom);
  moveXY = {};
  if (!(diag > 0)) return position;
  // A target on the E itself (a corner shared by two edges) would divide by a zero distance.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const Vec2 target = Target();
    const Vec2 d{target.x - position.x, target.y - position.y};
    const float dist = std::hypot(d.x, d.y);
    if (dist > 1e-3f) {
      const float frames = dist / diag * framesPerDiagonal_;
      moveXY = {d.x / frames, d.y / frames};
      break;
    }
  }
  return position;
}

Vec2 EMovement::Step(Vec2 p) {
  p.x += moveXY.x;
  p.y += moveXY.y;
  // An axis without room (an E as wide as its frame) has no edges to bounce off: bouncing there
  // every frame would use up the one bounce a frame allows and let the E leave on the other axis.
  const bool across = bounds.right > bounds.left;
  const bool down = bounds.bottom > bounds.top;
  if (across && p.x >= bounds.right && rebound != Rebound::Right) {
    rebound = Rebound::Right;
    moveXY.x = -std::fabs(moveXY.x);
  } else if (down && p.y >= bounds.bottom && rebound != Rebound::Bottom) {
    rebound = Rebound::Bottom;
    moveXY.y = -std::fabs(moveXY.y);
  } else if (across && p.x <= bounds.left && rebound != Rebound::Left) {
    rebound = Rebound::Left;
    moveXY.x = std::fabs(moveXY.x);
  } else if (down && p.y <= bounds.top && rebound != Rebound::Top) {
    rebound = Rebound::Top;
    moveXY.y = std::fabs(moveXY.y);
  }
  return p;
}

}  // namespace training
