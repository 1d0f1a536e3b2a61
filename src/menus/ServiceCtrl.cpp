/*
 * Fills in the two accounts when the panel opens and sends both copy buttons through one shared
 * routine, Copy. Each click reads the account from the current settings again rather than keeping
 * it from Init, so the copy matches the settings of that moment.
 */
#include "menus/ServiceCtrl.h"

#include "account/AccountSettings.h"
#include "bridge/PhoneEventScript.h"
#include "engine/Log.h"
#include "ui/ToastSink.h"

namespace menus {

void ServiceCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_CopyWX, [this](gui::EventContext& c) { Btn_CopyWX(c); });
  AddOnClick(p->m_Btn_CopyQQ, [this](gui::EventContext& c) { Btn_CopyQQ(c); });
}

void ServiceCtrl::Init() {
  ui::ChildCtrl::Init();
  const auto& settings = Http2::AccountSettings::Current();
  auto* p = binding()->m_panel;
  // An empty account leaves its text untouched; its button still answers, with the not-set toast
  // from Copy.
  if (!settings.wechatId.empty()) p->m_Text_WX->SetVar("id", settings.wechatId)->FlushVars();
  if (!settings.qq.empty()) p->m_Text_QQ->SetVar("id", settings.qq)->FlushVars();
}

void ServiceCtrl::Btn_CopyWX(gui::EventContext&) {
  Copy(Http2::AccountSettings::Current().wechatId);
}

void ServiceCtrl::Btn_CopyQQ(gui::EventContext&) {
  Copy(Http2::AccountSettings::Current().qq);
}

void ServiceCtrl::Copy(const std::string& text) {
  if (text.empty()) {
    ui::ToastSink::Toast(kNotSet, ui::ToastEnum::LENGTH_LONG);
    return;
  }
  if (!bridge::PhoneEventScript::inst) {
    engine::Log::Error("Service: no host bridge to copy with");
    return;
  }
  bridge::PhoneEventScript::inst->Copy(text);
  ui::ToastSink::Toast(kCopied, ui::ToastEnum::LENGTH_LONG);
}

}  // namespace menus
