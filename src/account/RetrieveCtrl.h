// The password-reset form "Retrieve" inside the login screen: phone number, SMS code with its
// countdown and the new password twice; it closes once the server accepts the new password.
#pragma once

#include "ui/ChildCtrl.h"

namespace gui {
class EventContext;
}

namespace Http2 {

class RetrieveCtrl : public ui::ChildCtrl {
 public:
  static RetrieveCtrl* inst;

  static RetrieveCtrl* Instantiate(ui::ParentCtrl* p);

  void AddBtn() override;
  void Init() override;
  void Back() override;
  void Close(bool b) override;
  using ui::ChildCtrl::Close;

  void Btn_Get(gui::EventContext& context);
  void Btn_Ok(gui::EventContext& context);
};

}  // namespace Http2
