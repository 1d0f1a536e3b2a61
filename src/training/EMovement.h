// The gliding E of the training games: it heads from one edge of its box to a point on another
// edge, crossing the box's diagonal in a fixed number of frames, and bounces off the edges.
#pragma once

#include <cstdint>

namespace training {

struct Vec2 {
  float x = 0;
  float y = 0;
  bool operator==(const Vec2&) const = default;
};

// A frame in UI units, y downwards.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
};

// The range of the E's centre inside a frame.
struct Bounds {
  float top = 0, bottom = 0, left = 0, right = 0;
};

enum class Rebound : std::int32_t { None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4 };

// The centre range of an E of side `side` that stays inside `frame`. An E larger than the frame
// on an axis is held at the frame's middle on that axis (the range never turns inside out).
Bounds MoveBounds(const Rect& frame, float side);

// A uniformly random point of the bounds, for the jumping E.
Vec2 RandomPlace(const Bounds& bounds);

class EMovement {
 public:
  // `framesPerDiagonal`: 200 for the Training game, 500 for Postpone.
  explicit EMovement(float framesPerDiagonal) : framesPerDiagonal_(framesPerDiagonal) {}

  Bounds bounds;
  // The edge (1 top, 2 bottom, 3 left, 4 right) of the last target; 0 before the first.
  std::int32_t moveType = 0;
  Vec2 moveXY;
  Rebound rebound = Rebound::None;

  // Picks a target on an edge other than the last one and sets the velocity toward it from
  // `position`. With `justSet` the E first jumps to a target (clearing the rebound memory) and then
  // heads for a second one. Answers the E's position afterwards. A target that coincides with the
  // E is drawn again; with no room to move (a box of one point) the E stands still.
  Vec2 ImgMoveAction(Vec2 position, bool justSet);

  // One frame: moves by the velocity and bounces off at most one edge.
  Vec2 Step(Vec2 position);

 private:
  Vec2 Target();
  float framesPerDiagonal_;
};

}  // namespace training
