/*
 * Derives the interface's scale and expected parallax from the view constants and builds the scene
 * from the same values, so changing one constant moves both together.
 */
#include "vr/VRScene.h"

#include <cmath>

namespace vr {

double VRScene::UiScale() {
  return 2 * stageDepth * std::tan(fieldOfView * M_PI / 360.0) / 1080.0;
}

double VRScene::ExpectedParallaxPixels(int windowHeight) {
  // Dividing by 360 halves the angle and converts it to radians. A 1080-pixel window gives a focal
  // length of about 935 pixels, hence a parallax of about 6.9.
  const double focal = windowHeight / 2.0 / std::tan(fieldOfView * M_PI / 360.0);
  return 2 * eyesDistance * focal / stageDepth;
}

void VRScene::Build(engine::Scene& scene) {
  scene.uiObjectName = "Stage";
  scene.uiScale = UiScale();
  scene.root().CreateChild("Main");
  engine::SceneObject& rig = scene.root().CreateChild("Rig");
  engine::SceneObject& camera = rig.CreateChild("Main Camera");
  engine::Camera settings;
  settings.fieldOfView = fieldOfView;
  settings.background = 0xDDF1FCFFu;
  camera.camera = settings;
  camera.skybox = engine::Skybox{};
  // Hangs from the root rather than from "Rig", so turning the rig leaves the interface in place.
  engine::SceneObject& stage = scene.root().CreateChild("Stage");
  stage.localPosition = {0, 0, stageDepth};

  scene.AddResource("VRDemo", [] {
    auto demo = std::make_shared<engine::SceneObject>("VRDemo");
    engine::SceneObject& sphere = demo->CreateChild("Sphere");
    sphere.localPosition = {sphereX, sphereY, sphereZ};
    sphere.mesh = engine::Mesh::Sphere(sphereRadius, 16, 24, 0xFF9A3CFFu);
    engine::SceneObject& bg = demo->CreateChild("Bg");
    bg.localPosition = {bgX, bgY, bgZ};
    bg.mesh = engine::Mesh::Quad(bgWidth, bgHeight, 0x7CC68DFFu);
    return demo;
  });
}

}  // namespace vr
