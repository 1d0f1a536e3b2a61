#include "vr/VRAwake.h"

#include "engine/Log.h"
#include "engine/Paths.h"

namespace vr {

VRAwake* VRAwake::self = nullptr;

VRAwake::VRAwake(engine::Scene& scene) : scene_(scene) {
  self = this;
}

VRAwake::~VRAwake() {
  if (self == this) self = nullptr;
}

void VRAwake::Build() {
  self = this;
  engine::Log::Info("VRAwake platform: Linux, assets: " + engine::Paths::AssetDir());
  // There is no editor here, so testVR never stops the build.
  engine::SceneObject* mainCamera = scene_.Find("Main Camera");
  if (!mainCamera || !mainCamera->camera) {
    // Without the main camera no eye cameras exist, and squeezing the interface would only draw
    // it at half width on one full screen: nothing is changed.
    engine::Log::Info("VRAwake: no \"Main Camera\", the display stays single");
    return;
  }
  EyeCamera& pair = eyeCameras[mainCamera];
  EnsureEyeCamera(*mainCamera, kLeftSuffix, {0, 0, 0.5, 1}, {-eyesDistance, 0, 0},
                  pair.leftEyeCamera);
  EnsureEyeCamera(*mainCamera, kRightSuffix, {0.5, 0, 0.5, 1}, {eyesDistance, 0, 0},
                  pair.rightEyeCamera);
  mainCamera->camera->enabled = false;
  for (const auto& weak : tfList)
    if (auto tf = weak.lock()) tf->localScale = {0.5, 1, 1};
}

void VRAwake::EnsureEyeCamera(engine::SceneObject& mainCamera, const std::string& suffix,
                              engine::ViewRect viewport, engine::Vec3 position,
                              engine::SceneObject*& eye) {
  // The pair holds plain pointers into the main camera's children: a pointer is only trusted
  // while that child is still there.
  bool present = false;
  for (const auto& child : mainCamera.children()) present = present || child.get() == eye;
  if (!eye || !present) eye = &mainCamera.CreateChild(mainCamera.name + suffix);
  engine::Camera settings = *mainCamera.camera;
  settings.enabled = true;
  settings.rect = viewport;
  eye->camera = settings;
  eye->localPosition = position;
  if (mainCamera.skybox)
    eye->skybox = mainCamera.skybox;
  else
    eye->skybox.reset();
}

}  // namespace vr
