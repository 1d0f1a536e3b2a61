// The privacy policy panel "Private": the privacy text held in the package, closed by Back.
// The account screens open the web page instead; the panel is there for hosts without a browser.
#pragma once

#include "ui/ChildCtrl.h"

namespace Http2 {

class PrivateCtrl : public ui::ChildCtrl {
 public:
  static PrivateCtrl* inst;

  static PrivateCtrl* Instantiate(ui::ParentCtrl* p);

  void Init() override;
  void Back() override;
  void Close(bool b) override;
  using ui::ChildCtrl::Close;
};

}  // namespace Http2
