// The VR panel "VRPanel": a demonstration of the 3D scene the interface stands in. While it is
// open a lit sphere before the interface and a panel behind it swing sideways, in opposite
// directions; leaving it removes them and returns to the hall. Opened only by name.
#pragma once

#include <memory>
#include <vector>

#include "engine/Scene.h"
#include "input/RemoteControlEffectCtrl.h"
#include "ui/Screen.h"
#include "ui/VRPanelBinder.h"

namespace gui {
class GTweener;
}

namespace vr {

class VRPanelCtrl : public ui::Screen<VRPanelCtrl, pkg::VRPanel::UI_VRPanel> {
 public:
  // The common set-up, then the demonstration scene under "Main" and its two swings.
  void Init() override;
  // Stops the swings, removes the scene, closes and opens the hall.
  void Back() override;
  // However the panel closes, the scene and its swings go with it.
  void Close() override;

  // The demonstration scene while the panel is open, or null.
  engine::SceneObject* vrmode = nullptr;
  // The two running swings (sphere, background).
  std::vector<gui::GTweener*> gTweener;
  // One second from one side to the other.
  static constexpr double kSwingSeconds = 1;

  input::RemoteControlEffectCtrl focus;

 private:
  void RemoveScene();
  std::weak_ptr<engine::SceneObject> vrmodeAlive_;
};

}  // namespace vr
