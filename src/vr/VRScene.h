// The scene the application stands in: the objects "Main" (where screens put 3D content), the
// camera rig "Rig" holding "Main Camera" with its sky, the interface's plane "Stage" 8.65 units in
// front of it, and the resource "VRDemo" (a lit "Sphere" before the interface and a background
// panel "Bg" behind it). The values below are the scene's data; README.md in this folder
// derives the parallax they give.
#pragma once

#include "engine/Scene.h"

namespace vr {

struct VRScene {
  // The eye cameras' sideways offset from the main camera.
  static constexpr float eyesDistance = 0.032f;
  // The cameras' vertical field of view, degrees.
  static constexpr double fieldOfView = 60;
  // Where the interface stands in front of the cameras.
  static constexpr float stageDepth = 8.65f;
  // Scene units per interface unit: the 1080-unit-high interface fills the view's height at
  // stageDepth (2 × 8.65 × tan 30° / 1080 = 0.0092473).
  static double UiScale();

  // The demonstration scene's two moving objects: local x (its absolute value is the swing),
  // depth and size.
  static constexpr double sphereX = 1.6, sphereY = -0.6, sphereZ = 5.5, sphereRadius = 0.7;
  static constexpr double bgX = 2.5, bgY = 0.5, bgZ = 20, bgWidth = 12, bgHeight = 7;

  // Fills `scene` with the objects above and registers "VRDemo".
  static void Build(engine::Scene& scene);

  // The horizontal parallax, in window pixels, of a point on the interface plane between the
  // right and the left eye's half of a window `windowHeight` pixels high: the right eye sees it
  // this far further left (2 × eyesDistance × focal / stageDepth).
  static double ExpectedParallaxPixels(int windowHeight);
};

}  // namespace vr
