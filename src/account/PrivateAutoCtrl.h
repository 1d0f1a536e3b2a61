// The privacy consent panel "PrivateAuto" laid over the login screen until the user accepts it:
// accept (never shown again), quit, or read the two pages. Leaving by Back brings it back on the
// next visit to the login screen.
#pragma once

#include "ui/CtrlNames.h"
#include "ui/LoginBinder.h"
#include "ui/Panel.h"

namespace Http2 {

class PrivateAutoCtrl : public ui::Panel<PrivateAutoCtrl, pkg::Login::UI_PrivateAuto> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = "Login",
                                        .component = ui::ChildNames::PrivateAuto,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};

  void AddBtn() override;

  // Accepts the notice: the panel closes and is not shown again.
  void Btn_Close();
};

}  // namespace Http2
