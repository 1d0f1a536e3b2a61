// The profile editor: a family member's name, gender, avatar, birthday, height, weight and
// school, added as a new vision user (position -1) or edited in place; the opener refreshes when
// the form closes.
#pragma once

#include <functional>

#include "ui/AddVisionUserBinder.h"
#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "users/ProfileForm.h"

namespace gui {
class EventContext;
}

namespace users {

class AddVisionUserCtrl
    : public ui::Panel<AddVisionUserCtrl, pkg::AddVisionUser::UI_AddVisionUser> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::ChildNames::AddVisionUser,
                                        .component = ui::ChildNames::AddVisionUser,
                                        .animType = ui::AnimType::None,
                                        .backClosesPanel = false};
  static constexpr const char* kEditTitle = "马上修改";

  AddVisionUserCtrl(std::function<void()> action, int setIndex)
      : action(std::move(action)), setIndex(setIndex) {}
  std::function<void()> action;
  // -1 adds a user; otherwise the position of the user being edited.
  int setIndex = -1;

  void AddBtn() override;
  void Init() override;
  // Calls the opener's callback, then closes without animation, re-enabling the opener.
  void Back() override;

  // A tap on an option row gives its input the keyboard focus.
  void LbClick(gui::GObject* row);
  void Btn_Gender(gui::EventContext& context);
  void Btn_Hand(gui::EventContext& context);
  void Lb_Birthday(gui::EventContext& context);
  void Btn_Ok(gui::EventContext& context);
  void onFocusIn();
  void onFocusOut();

  // The seven values as the form shows them.
  ProfileFields Fields() const;
};

}  // namespace users
