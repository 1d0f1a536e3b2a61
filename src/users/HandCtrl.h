// The profile editor's avatar picker: the nine faces, the one shown first chosen; "确定" answers
// the chosen face's number from 0.
#pragma once

#include <functional>

#include "ui/AddVisionUserBinder.h"
#include "ui/CtrlNames.h"
#include "ui/Panel.h"

namespace gui {
class EventContext;
}

namespace users {

class HandCtrl : public ui::Panel<HandCtrl, pkg::AddVisionUser::UI_Hand> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::ChildNames::AddVisionUser,
                                        .component = ui::ChildNames::Hand,
                                        .animType = ui::AnimType::ToTopEnd |
                                                    ui::AnimType::SizeStart |
                                                    ui::AnimType::AlphaEnd | ui::AnimType::SizeEnd};

  HandCtrl(std::function<void(int)> closeAction, int selectHand)
      : closeAction(std::move(closeAction)), selectHand(selectHand) {}
  std::function<void(int)> closeAction;
  int selectHand = 0;

  void AddBtn() override;
  void Init() override;
  void Btn_Ok(gui::EventContext& context);
};

}  // namespace users
