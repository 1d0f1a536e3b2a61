/*
 * Runs a form whose state lives in its widgets: Init fills them from the user being edited, and
 * the taps and pickers change them directly. Btn_Ok collects them through Fields, lets ProfileForm
 * check and convert them, applies the result to the user list and stores that list. A rejected
 * form shows a toast and stays open; a saved one leaves through Back, which tells the opener.
 */
#include "users/AddVisionUserCtrl.h"

#include "data/UserInfoMod.h"
#include "engine/Log.h"
#include "gui/GTextField.h"
#include "gui/Transition.h"
#include "ui/ToastSink.h"
#include "users/DateCtrl.h"
#include "users/HandCtrl.h"

namespace users {

void AddVisionUserCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  for (auto* row : {p->m_Lb_Name, p->m_Lb_Height, p->m_Lb_BodyWeight, p->m_Lb_School}) {
    // `row` is captured by value, because the loop variable is gone by the time the tap arrives.
    AddOnClick(row, [this, row](gui::EventContext&) { LbClick(row); });
  }
  AddOnClick(p->m_Btn_Gender, [this](gui::EventContext& c) { Btn_Gender(c); });
  AddOnClick(p->m_Btn_Hand, [this](gui::EventContext& c) { Btn_Hand(c); });
  AddOnClick(p->m_Lb_Birthday, [this](gui::EventContext& c) { Lb_Birthday(c); });
  AddOnClick(p->m_Btn_Ok, [this](gui::EventContext& c) { Btn_Ok(c); });
  p->m_Lb_Name->m_title->onFocusIn.Add([this] { onFocusIn(); });
  p->m_Lb_Name->m_title->onFocusOut.Add([this] { onFocusOut(); });
}

void AddVisionUserCtrl::Init() {
  auto* p = binding()->m_panel;
  // The birthday is chosen in the picker, never typed.
  p->m_Lb_Birthday->m_title->SetTouchable(false);
  ui::ChildCtrl::Init();
  // A new user starts with avatar 1; when editing, the stored one replaces it below.
  p->m_Btn_Hand->SetIcon(ProfileForm::AvatarAddress(1));
  if (setIndex < 0) return;
  const auto list = data::UserInfoMod::userInfoList();
  if (setIndex >= static_cast<int>(list.users.size())) {
    engine::Log::Error("AddVisionUser: no vision user at position " + std::to_string(setIndex));
    // With the stale position dropped, the form goes on as one that adds a user.
    setIndex = -1;
    return;
  }
  p->m_title->SetSelectedIndex(1);
  const ProfileFields f = ProfileForm::FieldsOf(list.users[static_cast<std::size_t>(setIndex)]);
  p->m_Lb_Name->m_title->SetText(f.name);
  p->m_Btn_Gender->SetTitle(f.gender);
  p->m_Btn_Hand->SetIcon(f.hand);
  p->m_Lb_Birthday->m_title->SetText(f.birthday);
  p->m_Lb_Height->m_title->SetText(f.height);
  p->m_Lb_BodyWeight->m_title->SetText(f.bodyWeight);
  p->m_Lb_School->m_title->SetText(f.school);
  p->m_Btn_Ok->SetTitle(kEditTitle);
}

void AddVisionUserCtrl::Back() {
  // An empty callback is skipped, since calling an empty std::function throws.
  if (action) action();
  Close(true);
}

void AddVisionUserCtrl::LbClick(gui::GObject* row) {
  if (auto* options = dynamic_cast<pkg::AddVisionUser::UI_VisionUserOptions*>(row)) {
    options->m_title->RequestFocus();
  }
}

void AddVisionUserCtrl::Btn_Gender(gui::EventContext&) {
  auto* button = binding()->m_panel->m_Btn_Gender;
  // Any title other than "男", an unset one included, turns into "男" on the first tap.
  button->SetTitle(button->title() == "男" ? "女" : "男");
  if (button->m_radom) button->m_radom->Play();
}

void AddVisionUserCtrl::Btn_Hand(gui::EventContext&) {
  const int number = ProfileForm::AvatarNumber(binding()->m_panel->m_Btn_Hand->icon());
  if (number < 1) return;  // an address that does not end in a digit opens no picker
  // The picker counts from 0 and the avatars from 1: avatar 3 opens it at 2, and picking 4 sets
  // avatar 5.
  HandCtrl::Instantiate(
      this,
      [this](int picked) {
        // The answer is applied only while this form is still the current instance; otherwise it
        // is dropped.
        if (inst.get() == this)
          binding()->m_panel->m_Btn_Hand->SetIcon(ProfileForm::AvatarAddress(picked + 1));
      },
      number - 1);
}

void AddVisionUserCtrl::Lb_Birthday(gui::EventContext&) {
  DateCtrl::Instantiate(this, [this](const std::string& date) {
    if (inst.get() == this) binding()->m_panel->m_Lb_Birthday->m_title->SetText(date);
  });
}

// Clears the flag while the name is being typed; onFocusOut sets it again. Only the name row is
// connected to these two methods.
void AddVisionUserCtrl::onFocusIn() {
  buttonPubControl = false;
}

void AddVisionUserCtrl::onFocusOut() {
  // One frame later, so that the key that ended the typing is not taken by the form.
  Invoke(0, [this] { buttonPubControl = true; });
}

// The values are matched by position, so their order must follow the members of ProfileFields.
// Since they are all texts, swapping height and weight here would still compile.
ProfileFields AddVisionUserCtrl::Fields() const {
  auto* p = binding()->m_panel;
  // An option row's value is what its input holds.
  return {p->m_Lb_Name->m_title->text(),   p->m_Btn_Gender->title(),
          p->m_Btn_Hand->icon(),           p->m_Lb_Birthday->m_title->text(),
          p->m_Lb_Height->m_title->text(), p->m_Lb_BodyWeight->m_title->text(),
          p->m_Lb_School->m_title->text()};
}

void AddVisionUserCtrl::Btn_Ok(gui::EventContext&) {
  const FormResult form = ProfileForm::Read(Fields());
  if (form.check == FormCheck::Incomplete) {
    ui::ToastSink::Toast(ProfileForm::kIncomplete, ui::ToastEnum::LENGTH_LONG);
    return;
  }
  if (form.check == FormCheck::Malformed) {
    engine::Log::Error("AddVisionUser: " + form.error);
    ui::ToastSink::Toast(ProfileForm::kMalformed, ui::ToastEnum::LENGTH_LONG);
    return;
  }
  // The list is read again at the moment of saving, so the change goes onto the current list and
  // not onto the one Init saw.
  auto list = data::UserInfoMod::userInfoList();
  // A position that no longer fits the list ends here, before anything is stored.
  if (!ProfileForm::Apply(list, setIndex, form.profile)) {
    engine::Log::Error("AddVisionUser: no vision user at position " + std::to_string(setIndex));
    ui::ToastSink::Toast(ProfileForm::kMalformed, ui::ToastEnum::LENGTH_LONG);
    return;
  }
  // Stored before Back, so that the opener's refresh already finds the new data.
  data::UserInfoMod::userInfoList(list);
  ui::ToastSink::Toast(ProfileForm::kSaved, ui::ToastEnum::LENGTH_LONG);
  Back();
}

}  // namespace users
