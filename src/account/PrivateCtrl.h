// The privacy policy panel "Private": the privacy text held in the package, closed by Back.
// The account screens open the web page instead; the panel is there for hosts without a browser.
#pragma once

#include "ui/CtrlNames.h"
#include "ui/LoginBinder.h"
#include "ui/Panel.h"

namespace Http2 {

class PrivateCtrl : public ui::Panel<PrivateCtrl, pkg::Login::UI_Private> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = "Login",
                                        .component = ui::ChildNames::Private,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
};

}  // namespace Http2
