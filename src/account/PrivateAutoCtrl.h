// The privacy consent panel "PrivateAuto" laid over the login screen until the user accepts it:
// accept (never shown again), quit, or read the two pages. Leaving by Back brings it back on the
// next visit to the login screen.
#pragma once

#include "ui/ChildCtrl.h"

namespace Http2 {

class PrivateAutoCtrl : public ui::ChildCtrl {
 public:
  static PrivateAutoCtrl* inst;

  static PrivateAutoCtrl* Instantiate(ui::ParentCtrl* p);

  void AddBtn() override;
  void Init() override;
  void Back() override;
  void Close(bool b) override;
  using ui::ChildCtrl::Close;

  // Accepts the notice: the panel closes and is not shown again.
  void Btn_Close();
};

}  // namespace Http2
