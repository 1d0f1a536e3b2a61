// How the interface looks through the cameras of a 3D scene: each enabled camera's viewport in
// window pixels, its projection of scene points, and the mapping of interface units onto its
// pixels (a projective map, since the interface is a plane standing in the scene).
#pragma once

#include <optional>
#include <vector>

#include "engine/Scene.h"
#include "gui/Types.h"

namespace gui {

class GRoot;

// A 3x3 projective map of the plane: (x, y) -> (m0 x + m1 y + m2, m3 x + m4 y + m5) / w with
// w = m6 x + m7 y + m8.
struct Homography {
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // False when the point lies at or behind the eye (w <= 0).
  bool Apply(Vec2 p, Vec2& out) const;
  std::optional<Homography> Inverse() const;
  // No perspective (m6 = m7 = 0).
  bool IsAffine(double eps = 1e-12) const;
};

struct EyeView {
  const engine::SceneObject* camera = nullptr;
  // The viewport in window pixels, origin top left.
  Rect viewport;
  // Focal length in pixels and the viewport's centre.
  double focal = 1, cx = 0, cy = 0;
  engine::Vec3 eye;     // camera position, world
  engine::Quat toView;  // world -> camera rotation
  // Interface units (the root's own space) -> window pixels.
  Homography rootToWindow;
  bool rootVisible = false;  // the interface plane stands in front of the camera
  double rootDepth = 0;      // camera-space depth of the interface's centre

  // Camera space of a world point (z forward).
  engine::Vec3 ToView(const engine::Vec3& world) const { return toView.Rotate(world - eye); }
  // Window pixels of a camera-space point in front of the camera.
  Vec2 Project(const engine::Vec3& v) const {
    return {cx + focal * v.x / v.z, cy - focal * v.y / v.z};
  }
};

// Every enabled camera's view of `scene` in a window of outW x outH pixels, in drawing order,
// with the interface `root` on the scene's interface object (not visible when it has none).
std::vector<EyeView> ComputeEyeViews(const engine::Scene& scene, const GRoot& root, int outW,
                                     int outH);

// True when the scene changes nothing about the flat picture of the interface: one camera over
// the whole window, looking straight at the interface from where its units fill the view, and
// nothing else to draw (no active mesh, no sky seen around it). The flat pass is then used.
bool SceneIsFlat(const engine::Scene& scene, const std::vector<EyeView>& views, const GRoot& root,
                 int outW, int outH);

}  // namespace gui
