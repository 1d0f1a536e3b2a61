// The user agreement panel "Agreement": the agreement text held in the package, closed by Back.
// The account screens open the web page instead; the panel is there for hosts without a browser.
#pragma once

#include "ui/ChildCtrl.h"

namespace Http2 {

class AgreementCtrl : public ui::ChildCtrl {
 public:
  static AgreementCtrl* inst;

  static AgreementCtrl* Instantiate(ui::ParentCtrl* p);

  void Init() override;
  void Back() override;
  void Close(bool b) override;
  using ui::ChildCtrl::Close;
};

}  // namespace Http2
