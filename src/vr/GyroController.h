// Gyro look: turns the camera rig with the device's orientation every frame (unless a headset
// runtime tracks the head itself), plus an extra yaw turned by dragging one finger sideways.
#pragma once

#include <optional>

#include "engine/Behaviour.h"
#include "engine/Scene.h"

namespace vr {

class GyroController : public engine::Behaviour {
 public:
  static constexpr float DRAG_RATE = 0.2f;  // degrees of yaw per pixel of drag

  // Turns `rig`, which must outlive the controller. Enables the device's gyroscope.
  explicit GyroController(engine::SceneObject& rig);

  // The extra yaw turned by dragging.
  float dragYawDegrees = 0;
  // Whether each frame also calls CheckDrag (the desktop's stand-in for turning the head).
  bool dragToTurn = false;

  void Update() override;
  // If one pointer is held and moved this frame, adds its horizontal movement × DRAG_RATE.
  void CheckDrag();

  // The rig's rotation for a gyroscope attitude and a drag yaw: yaw(−drag) × pitch(90°) ×
  // attitude × roll(180°), applied right to left.
  static engine::Quat RigRotation(const engine::Quat& attitude, double dragYawDegrees);

 private:
  engine::SceneObject& rig_;
  std::optional<float> lastPointerX_;
};

}  // namespace vr
