// The stereo rig: for viewing in a phone headset, two eye cameras under the main camera, each
// drawing one half of the display from its own sideways offset, and the transforms that must be
// squeezed to half width for side-by-side viewing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"

namespace vr {

struct EyeCamera {
  engine::SceneObject* leftEyeCamera = nullptr;
  engine::SceneObject* rightEyeCamera = nullptr;
};

class VRAwake {
 public:
  // Becomes `self`; call Build() to make the rig.
  explicit VRAwake(engine::Scene& scene);
  ~VRAwake();
  VRAwake(const VRAwake&) = delete;
  VRAwake& operator=(const VRAwake&) = delete;

  static VRAwake* self;

  // The sideways offset of each eye from the main camera, in scene units.
  float eyesDistance = 0.032f;
  // Also build the rig inside an editor (this engine has none: the rig is always built).
  bool testVR = false;
  // Scene objects squeezed to (0.5, 1, 1) when the eye cameras exist.
  std::vector<std::weak_ptr<engine::SceneObject>> tfList;
  std::map<const engine::SceneObject*, EyeCamera> eyeCameras;

  // Builds (or rebuilds) the rig around the scene's "Main Camera": a second build for the same
  // camera reuses its eye cameras and only refreshes their settings.
  void Build();

  static constexpr const char* kLeftSuffix = ":Instant Preview Left";
  static constexpr const char* kRightSuffix = ":Instant Preview Right";

 private:
  void EnsureEyeCamera(engine::SceneObject& mainCamera, const std::string& suffix,
                       engine::ViewRect viewport, engine::Vec3 position, engine::SceneObject*& eye);
  engine::Scene& scene_;
};

}  // namespace vr
