// The password-reset form "Retrieve" inside the login screen: phone number, SMS code with its
// countdown and the new password twice; it closes once the server accepts the new password.
#pragma once

#include "input/RemoteControlEffectCtrl.h"
#include "ui/CtrlNames.h"
#include "ui/LoginBinder.h"
#include "ui/Panel.h"

namespace gui {
class EventContext;
}

namespace Http2 {

class RetrieveCtrl : public ui::Panel<RetrieveCtrl, pkg::Login::UI_Retrieve> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = "Login",
                                        .component = ui::ChildNames::Retrieve,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};

  void AddBtn() override;
  // On a remote-driven device: close, the fields top to bottom (the code button beside the
  // phone), and the panel's buttons.
  void Init() override;
  using Panel::Close;
  void Close(bool b) override;

  // Asks for a reset code; the shared countdown follows (account/Dotime.h).
  void Btn_Get(gui::EventContext& context);
  void Btn_Ok(gui::EventContext& context);

  input::RemoteControlEffectCtrl focus;
};

}  // namespace Http2
