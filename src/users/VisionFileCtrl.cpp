/*
 * Draws the family's vision file and routes its taps. UpdateInfo fills the large card and small
 * buttons from the stored list, and each tap handler reads that list again to find its user.
 * Buttons without a user lead to Btn_Add, the others to the record panel through ToEdit. Both
 * panels get a callback to UpdateInfo, so that changes made there show up here.
 */
#include "users/VisionFileCtrl.h"

#include "acuity/E.h"
#include "data/UserInfoMod.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/ScreenRegistry.h"
#include "users/AddVisionUserCtrl.h"
#include "users/FamilyCards.h"
#include "users/ProfileForm.h"
#include "users/VisionUserInfoCtrl.h"

namespace users {

OVISEL_SCREEN(VisionFileCtrl, VisionFile);

void VisionFileCtrl::AddBtn() {
  ui::MainCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Add, [this](gui::EventContext& c) { Btn_Add(c); });
  AddOnClick(p->m_Lb_Info, [this](gui::EventContext& c) { Btn_Info(c); });
  // The array order defines the place numbers and must match the one in UpdateInfo, or a tap would
  // open a different child than the button shows.
  gui::GObject* small[] = {p->m_Lb_Info0, p->m_Lb_Info1, p->m_Lb_Info2};
  for (int place = 0; place < FamilyCards::kSmallButtons; ++place) {
    AddOnClick(small[place], [this, place](gui::EventContext&) { Lb_Info2(place); });
  }
}

void VisionFileCtrl::UpdateInfo() {
  ui::MainCtrl::UpdateInfo();
  auto* p = binding()->m_panel;
  auto* card = p->m_Lb_Info;
  // A local copy, so the references into it below stay valid for the whole method.
  const auto list = data::UserInfoMod::userInfoList();
  const int count = static_cast<int>(list.users.size());
  gui::GButton* small[] = {p->m_Lb_Info0, p->m_Lb_Info1, p->m_Lb_Info2};
  // With no users the card gets placeholder values, and the return keeps the code below from
  // indexing an empty list.
  if (count == 0) {
    card->m_Text_name->SetText("未添加");
    card->m_text_age->SetText("0岁");
    card->m_Lb_Rigth->SetVar("vision", "0.0")->FlushVars();
    card->m_Lb_Left->SetVar("vision", "0.0")->FlushVars();
    for (auto* b : small) {
      b->SetTitle(kAddTitle);
      b->SetIcon(ProfileForm::AvatarAddress(1));
    }
    return;
  }
  const bool canAdd = FamilyCards::CanAdd(count);
  p->m_Btn_Add->SetTouchable(canAdd);
  p->m_Btn_Add->SetAlpha(canAdd ? 1.0 : 0.4);
  // An index outside the list falls back to the first user. Btn_Info and Lb_Info2 apply the same
  // rule, so taps agree with what is drawn.
  const int current = list.index >= 0 && list.index < count ? list.index : 0;
  const auto& user = list.users[static_cast<std::size_t>(current)];
  card->m_Ld_hand->SetURL(user.hand);
  card->m_Text_name->SetText(user.name);
  card->m_text_age->SetText(std::to_string(user.age()) + "岁");
  card->m_c1->SetSelectedIndex(user.gender == "男" ? 0 : 1);
  // Crosswise, as the card's captions say: the left label shows the right eye.
  card->m_Lb_Rigth->SetVar("vision", acuity::E::GetNore(user.left))->FlushVars();
  card->m_Lb_Left->SetVar("vision", acuity::E::GetNore(user.right))->FlushVars();
  for (int place = 0; place < FamilyCards::kSmallButtons; ++place) {
    // With current 0 of 2 users, place 0 shows user 1, and places 1 and 2 get -1 and offer to add.
    const int position = FamilyCards::SmallButtonUser(place, current, count);
    if (position >= 0) {
      small[place]->SetTitle(list.users[static_cast<std::size_t>(position)].name);
      small[place]->SetIcon(list.users[static_cast<std::size_t>(position)].hand);
    } else {
      small[place]->SetTitle(kAddTitle);
      small[place]->SetIcon(ProfileForm::AvatarAddress(1));
    }
  }
}

void VisionFileCtrl::Back() {
  ui::CtrlManager::ShowPanel(this, backClass == VisionFileBack::Setting
                                       ? ui::CtrlNames::Setting
                                       : ui::CtrlNames::VisionTest);
  AnimClose(true);
}

void VisionFileCtrl::Btn_Add(gui::EventContext&) {
  // Checked here as well as on the button, because Btn_Info and Lb_Info2 call this directly.
  if (!FamilyCards::CanAdd(static_cast<int>(data::UserInfoMod::userInfoList().users.size()))) {
    return;
  }
  AddVisionUserCtrl::Instantiate(
      this, [this] { UpdateInfo(); }, -1);
}

void VisionFileCtrl::Btn_Info(gui::EventContext& context) {
  const auto list = data::UserInfoMod::userInfoList();
  if (list.users.empty()) {
    Btn_Add(context);
    return;
  }
  ToEdit(list.index >= 0 && list.index < static_cast<int>(list.users.size()) ? list.index : 0);
}

void VisionFileCtrl::Lb_Info2(int place) {
  const auto list = data::UserInfoMod::userInfoList();
  const int count = static_cast<int>(list.users.size());
  const int current = list.index >= 0 && list.index < count ? list.index : 0;
  // An empty list is handled first: with current 0 and no users there is nobody to look up, and -1
  // leads to adding.
  const int position = count == 0 ? -1 : FamilyCards::SmallButtonUser(place, current, count);
  if (position >= 0) {
    ToEdit(position);
  } else {
    // Btn_Add ignores its event, so an empty one will do.
    gui::EventContext none;
    Btn_Add(none);
  }
}

void VisionFileCtrl::ToEdit(int position) {
  // The final true makes the panel show its edit and make-current buttons.
  VisionUserInfoCtrl::Instantiate(
      this, [this] { UpdateInfo(); }, position, true);
}

}  // namespace users
