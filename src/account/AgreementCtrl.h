// The user agreement panel "Agreement": the agreement text held in the package, closed by Back.
// The account screens open the web page instead; the panel is there for hosts without a browser.
#pragma once

#include "ui/CtrlNames.h"
#include "ui/LoginBinder.h"
#include "ui/Panel.h"

namespace Http2 {

class AgreementCtrl : public ui::Panel<AgreementCtrl, pkg::Login::UI_Agreement> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = "Login",
                                        .component = ui::ChildNames::Agreement,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
};

}  // namespace Http2
