// The training-instructions panel: how to train safely, text from the "Setting" package.
#pragma once

#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "ui/SettingBinder.h"

namespace menus {

class TrainingLnstructionsCtrl
    : public ui::Panel<TrainingLnstructionsCtrl, pkg::Setting::UI_TrainingLnstructions> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::Setting,
                                        .component = ui::ChildNames::TrainingLnstructions,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
};

}  // namespace menus
