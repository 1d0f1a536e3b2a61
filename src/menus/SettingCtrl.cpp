/*
 * Wires the settings screen's buttons to three kinds of outcome: a panel instantiated over this
 * screen, a change to another screen, or just a toast. The two record panels share CurrentUser for
 * the child to show and get UpdateInfo as a callback, so that the user card can be refreshed from
 * there. Leaving for another screen closes this one first and then shows the next.
 */
#include "menus/SettingCtrl.h"

#include "account/AccountRequests.h"
#include "acuity/CalibrationCtrl.h"
#include "data/UserInfoMod.h"
#include "menus/ServiceCtrl.h"
#include "menus/SettingInfoCtrl.h"
#include "menus/TrainingLnstructionsCtrl.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/ScreenRegistry.h"
#include "ui/ToastSink.h"
#include "users/FamilyCards.h"
#include "users/VisionFileCtrl.h"
#include "users/VisionUserInfoCtrl.h"
#include "users/VisionUserTestInfoCtrl.h"
#include "video/Tips.h"

namespace menus {

OVISEL_SCREEN(SettingCtrl, Setting);

void SettingCtrl::AddBtn() {
  ui::MainCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Self, [this](gui::EventContext& c) { Btn_Self(c); });
  AddOnClick(p->m_Btn_Train, [this](gui::EventContext& c) { Btn_Train(c); });
  AddOnClick(p->m_Btn_Test, [this](gui::EventContext& c) { Btn_Test(c); });
  AddOnClick(p->m_Btn_Feedback, [this](gui::EventContext& c) { Btn_Feedback(c); });
  AddOnClick(p->m_Btn_Account, [this](gui::EventContext& c) { Btn_Account(c); });
  AddOnClick(p->m_Btn_Service, [this](gui::EventContext& c) { Btn_Service(c); });
  AddOnClick(p->m_Btn_ExclusiveGuidance,
             [this](gui::EventContext& c) { Btn_ExclusiveGuidance(c); });
  AddOnClick(p->m_Btn_TrainingLnstructions,
             [this](gui::EventContext& c) { Btn_TrainingLnstructions(c); });
  AddOnClick(p->m_Btn_Calibrate, [this](gui::EventContext& c) { Btn_Calibrate(c); });
}

void SettingCtrl::Btn_Calibrate(gui::EventContext&) {
  acuity::CalibrationCtrl::Instantiate(this);
}

void SettingCtrl::Init() {
  // Both the view and the panel inside it must be non-opaque, since either one alone would still
  // catch clicks on empty areas.
  view_->SetOpaque(false);
  binding()->m_panel->SetOpaque(false);
  ui::MainCtrl::Init();
}

// The phone number comes from the login request that was sent and is masked before it is shown;
// the id comes from the answer to that request.
void SettingCtrl::UpdateInfo() {
  ui::MainCtrl::UpdateInfo();
  auto* card = binding()->m_panel->m_Btn_Self;
  card->m_phone->SetText(
      users::PhoneMask::Mask(Http2::UserPhoneLoginRequestScript::SendInfo.手机号));
  card->m_id->SetText(Http2::UserPhoneLoginRequestScript::CallBackInfo.用户id);
}

void SettingCtrl::Back() {
  Close();
  ui::CtrlManager::ShowPanel(this, ui::CtrlNames::Hall);
}

// The stored index is checked against the list before use: with three users, 2 is kept, while 3 or
// -1 becomes 0. An empty list also gives 0, which is then no valid position, so the callers test
// for an empty list first.
int SettingCtrl::CurrentUser() {
  const auto list = data::UserInfoMod::userInfoList();
  if (list.index >= 0 && list.index < static_cast<int>(list.users.size())) return list.index;
  return 0;
}

void SettingCtrl::Btn_Self(gui::EventContext&) {
  // The return target is a static of the vision file screen, so it is set before that screen
  // opens.
  users::VisionFileCtrl::backClass = users::VisionFileBack::Setting;
  Close();
  ui::CtrlManager::ShowPanel(this, ui::CtrlNames::VisionFile);
}

void SettingCtrl::Btn_Train(gui::EventContext&) {
  if (data::UserInfoMod::userInfoList().users.empty()) {
    ui::ToastSink::Toast(kNoUserToast, ui::ToastEnum::LENGTH_LONG);
    return;
  }
  users::VisionUserInfoCtrl::Instantiate(
      this, [this] { UpdateInfo(); }, CurrentUser());
}

void SettingCtrl::Btn_Test(gui::EventContext&) {
  if (data::UserInfoMod::userInfoList().users.empty()) {
    ui::ToastSink::Toast(kNoUserToast, ui::ToastEnum::LENGTH_LONG);
    return;
  }
  users::VisionUserTestInfoCtrl::Instantiate(
      this, [this] { UpdateInfo(); }, CurrentUser());
}

void SettingCtrl::Btn_Feedback(gui::EventContext&) {
  if (upper) upper->SetEnable(false);
  Setting::InfoCtrl::Instantiate(this);
}

void SettingCtrl::Btn_Account(gui::EventContext&) {
  auto* tips = video::Tips::Instantiate(
      this, [this](bool yes) { SignOut(yes); }, kSignOutQuestion);
  // Without a dialog there are no titles to set, and with no question asked nobody is signed out.
  if (!tips) return;
  tips->SetLeftTitle("继续使用");
  tips->SetRightTitle("确认退出");
}

void SettingCtrl::SignOut(bool confirmed) {
  if (!confirmed) return;
  ui::CtrlManager::ClosePanel(ui::CtrlNames::Setting);
  // The login screen gets no opener, because the settings screen has just been closed.
  ui::CtrlManager::ShowPanel(nullptr, ui::CtrlNames::Login);
}

void SettingCtrl::Btn_Service(gui::EventContext&) {
  if (upper) upper->SetEnable(false);
  ServiceCtrl::Instantiate(this);
}

void SettingCtrl::Btn_ExclusiveGuidance(gui::EventContext&) {
  ui::ToastSink::Toast(kNotOpenToast, ui::ToastEnum::LENGTH_LONG);
}

void SettingCtrl::Btn_TrainingLnstructions(gui::EventContext&) {
  TrainingLnstructionsCtrl::Instantiate(this);
}

}  // namespace menus
