// The registration form "SignUp" inside the login screen: phone number, SMS code with its
// countdown, password twice and the agreement switch; a successful registration starts the
// session like a login.
#pragma once

#include "input/RemoteControlEffectCtrl.h"
#include "ui/CtrlNames.h"
#include "ui/LoginBinder.h"
#include "ui/Panel.h"

namespace gui {
class EventContext;
}

namespace Http2 {

class SignUpCtrl : public ui::Panel<SignUpCtrl, pkg::Login::UI_SignUp> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = "Login",
                                        .component = ui::ChildNames::SignUp,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
  static constexpr const char* kAgreeFirst = "请先同意隐私协议";

  void AddBtn() override;
  // On a remote-driven device: close, the fields top to bottom (the code button beside the
  // phone), and the panel's buttons.
  void Init() override;
  using Panel::Close;
  void Close(bool b) override;

  // Asks for a registration code; the shared countdown follows (account/Dotime.h).
  void Btn_Get(gui::EventContext& context);
  void Btn_SignUp(gui::EventContext& context);

  input::RemoteControlEffectCtrl focus;
};

}  // namespace Http2
