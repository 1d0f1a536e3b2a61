// The eye-care lore page: one page of everyday habits, on the UI root above every screen.
#pragma once

#include "ui/CtrlNames.h"
#include "ui/InfoBinder.h"
#include "ui/Panel.h"

namespace menus::Info {

class LoreCtrl : public ui::Panel<LoreCtrl, pkg::Info::UI_Lore> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::Info,
                                        .component = ui::ChildNames::Lore,
                                        .inParent = false,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
};

}  // namespace menus::Info
