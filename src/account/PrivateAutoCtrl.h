// The privacy consent panel "PrivateAuto" laid over the login screen until the user accepts it:
// accept (never shown again), quit, or read the two pages. Leaving by Back brings it back on the
// next visit to the login screen.
#pragma once

#include <string_view>

#include "input/RemoteControlEffectCtrl.h"
#include "ui/CtrlNames.h"
#include "ui/LoginBinder.h"
#include "ui/Panel.h"

namespace Http2 {

class PrivateAutoCtrl : public ui::Panel<PrivateAutoCtrl, pkg::Login::UI_PrivateAuto> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = "Login",
                                        .component = ui::ChildNames::PrivateAuto,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};

  // Shown when the acceptance cannot be kept (a read-only or full store).
  static constexpr std::string_view kNotSavedToast = "同意状态未能保存，下次启动时将再次询问";

  void AddBtn() override;
  // On a remote-driven device: the two notices above quit and accept.
  void Init() override;
  using Panel::Close;
  void Close(bool b) override;

  // Accepts the notice: the panel closes and is not shown again (or, when the store cannot keep
  // the acceptance, the user is told it will be asked for again).
  void Btn_Close();

  input::RemoteControlEffectCtrl focus;
};

}  // namespace Http2
