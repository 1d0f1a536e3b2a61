// The registration form "SignUp" inside the login screen: phone number, SMS code with its
// countdown, password twice and the agreement switch; a successful registration starts the
// session like a login.
#pragma once

#include "ui/ChildCtrl.h"

namespace gui {
class EventContext;
}

namespace Http2 {

class SignUpCtrl : public ui::ChildCtrl {
 public:
  static constexpr const char* kAgreeFirst = "请先同意隐私协议";
  static SignUpCtrl* inst;

  static SignUpCtrl* Instantiate(ui::ParentCtrl* p);

  void AddBtn() override;
  void Init() override;
  void Back() override;
  void Close(bool b) override;
  using ui::ChildCtrl::Close;

  void Btn_Get(gui::EventContext& context);
  void Btn_SignUp(gui::EventContext& context);
};

}  // namespace Http2
