/*
 * Projects the UI root, a flat rectangle placed in a 3D scene, into window pixels for each camera.
 * ComputeEyeViews builds the views with their homographies, and SceneIsFlat uses them to tell
 * whether the picture equals the root's plain 2D placement. Both need the same scene, root and
 * output size, or the comparison means nothing.
 */
#include "gui/WorldView.h"

#include <cmath>

#include "gui/GRoot.h"

namespace gui {

// A w at or below 1e-9 puts the point on or behind the eye's plane; the call then fails and out
// keeps its old value.
bool Homography::Apply(Vec2 p, Vec2& out) const {
  double w = m[6] * p.x + m[7] * p.y + m[8];
  if (w <= 1e-9) return false;
  out = {(m[0] * p.x + m[1] * p.y + m[2]) / w, (m[3] * p.x + m[4] * p.y + m[5]) / w};
  return true;
}

// Adjugate divided by determinant. For a diagonal of 2, 4, 1 the determinant is 8 and m[0] becomes
// 4 / 8 = 0.5.
std::optional<Homography> Homography::Inverse() const {
  const double* a = m;
  double c0 = a[4] * a[8] - a[5] * a[7], c1 = a[5] * a[6] - a[3] * a[8],
         c2 = a[3] * a[7] - a[4] * a[6];
  double det = a[0] * c0 + a[1] * c1 + a[2] * c2;
  if (std::fabs(det) < 1e-300) return std::nullopt;
  Homography inv;
  double k = 1 / det;
  inv.m[0] = c0 * k;
  inv.m[1] = (a[2] * a[7] - a[1] * a[8]) * k;
  inv.m[2] = (a[1] * a[5] - a[2] * a[4]) * k;
  inv.m[3] = c1 * k;
  inv.m[4] = (a[0] * a[8] - a[2] * a[6]) * k;
  inv.m[5] = (a[2] * a[3] - a[0] * a[5]) * k;
  inv.m[6] = c2 * k;
  inv.m[7] = (a[1] * a[6] - a[0] * a[7]) * k;
  inv.m[8] = (a[0] * a[4] - a[1] * a[3]) * k;
  return inv;
}

// Measured against m[8], because scaling all nine entries leaves the mapping the same.
bool Homography::IsAffine(double eps) const {
  return std::fabs(m[6]) <= eps * std::fabs(m[8]) && std::fabs(m[7]) <= eps * std::fabs(m[8]);
}

std::vector<EyeView> ComputeEyeViews(const engine::Scene& scene, const GRoot& root, int outW,
                                     int outH) {
  std::vector<EyeView> views;
  const engine::SceneObject* stage = const_cast<engine::Scene&>(scene).Find(scene.uiObjectName);
  for (const engine::SceneObject* cam : scene.Cameras()) {
    const engine::Camera& c = *cam->camera;
    EyeView v;
    v.camera = cam;
    // The camera rect counts from the bottom, the window from the top: y 0.5 and height 0.5 with
    // outH 800 give 800 - 800 = 0, the upper half.
    v.viewport = {c.rect.x * outW, outH - (c.rect.y + c.rect.height) * outH, c.rect.width * outW,
                  c.rect.height * outH};
    // Dividing by 360 gives half the angle in radians: 90 degrees and height 800 give a focal
    // length of 400.
    v.focal = v.viewport.height / 2 / std::tan(c.fieldOfView * M_PI / 360.0);
    v.cx = v.viewport.x + v.viewport.width / 2;
    v.cy = v.viewport.y + v.viewport.height / 2;
    v.eye = cam->position();
    v.toView = cam->rotation().Inverse();
    if (stage && stage->ActiveInHierarchy()) {
      const double k = scene.uiScale, w = root.width(), h = root.height();
      // Root y grows downwards and stage y upwards, hence the top-left corner at +h / 2 and the
      // step of -k.
      engine::Vec3 c0 = v.ToView(stage->TransformPoint({-w / 2 * k, h / 2 * k, 0}));
      engine::Vec3 cu = v.toView.Rotate(stage->TransformVector({k, 0, 0}));
      engine::Vec3 cv = v.toView.Rotate(stage->TransformVector({0, -k, 0}));
      double* m = v.rootToWindow.m;
      m[0] = v.focal * cu.x + v.cx * cu.z;
      m[1] = v.focal * cv.x + v.cx * cv.z;
      m[2] = v.focal * c0.x + v.cx * c0.z;
      m[3] = -v.focal * cu.y + v.cy * cu.z;
      m[4] = -v.focal * cv.y + v.cy * cv.z;
      m[5] = -v.focal * c0.y + v.cy * c0.z;
      m[6] = cu.z;
      m[7] = cv.z;
      m[8] = c0.z;
      // Scaling to m[8] = 1 moves no mapped point, and lets SceneIsFlat compare entries directly
      // with an Affine.
      if (v.rootToWindow.IsAffine() && m[8] > 0) {
        const double w8 = m[8];
        for (int i = 0; i < 9; ++i) m[i] /= w8;
        m[6] = m[7] = 0;
        m[8] = 1;
      }
      for (Vec2 corner : {Vec2{0, 0}, Vec2{w, 0}, Vec2{w, h}, Vec2{0, h}}) {
        double z = (c0 + cu * corner.x + cv * corner.y).z;
        if (z > c.nearClip) v.rootVisible = true;
      }
      v.rootDepth = (c0 + cu * (w / 2) + cv * (h / 2)).z;
    }
    views.push_back(v);
  }
  return views;
}

namespace {
// An inactive object hides its whole subtree, so its children are not searched.
bool AnyMesh(const engine::SceneObject& o) {
  if (!o.active) return false;
  if (o.mesh) return true;
  for (const auto& c : o.children())
    if (AnyMesh(*c)) return true;
  return false;
}
}  // namespace

bool SceneIsFlat(const engine::Scene& scene, const std::vector<EyeView>& views, const GRoot& root,
                 int outW, int outH) {
  if (views.size() != 1) return false;
  const EyeView& v = views[0];
  if (std::fabs(v.viewport.x) > 1e-9 || std::fabs(v.viewport.y) > 1e-9 ||
      std::fabs(v.viewport.width - outW) > 1e-9 || std::fabs(v.viewport.height - outH) > 1e-9)
    return false;
  if (!v.rootVisible || !v.rootToWindow.IsAffine()) return false;
  Affine flat = root.LocalToParent();
  const double* m = v.rootToWindow.m;
  const double tol = 1e-6;
  if (std::fabs(m[0] - flat.a) > tol || std::fabs(m[1] - flat.c) > tol ||
      std::fabs(m[3] - flat.b) > tol || std::fabs(m[4] - flat.d) > tol ||
      std::fabs(m[2] - flat.tx) > tol || std::fabs(m[5] - flat.ty) > tol)
    return false;
  return !AnyMesh(scene.root());
}

}  // namespace gui
