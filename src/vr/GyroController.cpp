/*
 * Each frame combines the gyroscope's attitude with a yaw gathered from pointer drags and writes
 * the result to the rig.
 */
#include "vr/GyroController.h"

namespace vr {

GyroController::GyroController(engine::SceneObject& rig) : rig_(rig) {
  engine::Gyroscope::Main().enabled = true;
}

engine::Quat GyroController::RigRotation(const engine::Quat& attitude, double dragYaw) {
  return engine::Quat::Yaw(-dragYaw) * engine::Quat::Pitch(90) * attitude * engine::Quat::Roll(180);
}

void GyroController::Update() {
  if (dragToTurn) CheckDrag();
  // Tested after CheckDrag, so drag yaw still accumulates while a headset is active, but the rig
  // is not written.
  if (engine::XRSettings::isDeviceActive) return;
  rig_.localRotation = RigRotation(engine::Gyroscope::Main().attitude, dragYawDegrees);
}

void GyroController::CheckDrag() {
  const engine::Input& in = engine::Runtime::Get().input();
  const float x = in.pointerPosition().x;
  // A press starts a drag; only moves while held count (the desktop has one pointer).
  if (!in.GetPointer() || in.GetPointerDown()) {
    lastPointerX_ = in.GetPointer() ? std::optional<float>(x) : std::nullopt;
    return;
  }
  // Moving 50 pixels right adds 10 degrees, which RigRotation applies as a yaw of -10.
  if (lastPointerX_ && x != *lastPointerX_) dragYawDegrees += (x - *lastPointerX_) * DRAG_RATE;
  lastPointerX_ = x;
}

}  // namespace vr
