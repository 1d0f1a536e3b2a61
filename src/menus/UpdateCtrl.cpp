/*
 * Offers the download page of the newer version handed to the constructor. The version goes into
 * the text at Init, while the page's address is built only on the click; with no web site
 * configured the click is just logged and the panel stays open.
 */
#include "menus/UpdateCtrl.h"

#include "account/AccountSettings.h"
#include "engine/Application.h"
#include "engine/Log.h"

namespace menus {

void UpdateCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  AddOnClick(binding()->m_panel->m_Btn_Update, [this](gui::EventContext& c) { Btn_Update(c); });
}

void UpdateCtrl::Init() {
  ui::ChildCtrl::Init();
  auto* p = binding()->m_panel;
  p->m_update->SetSelectedIndex(1);
  p->m_Text_UpdateInfo->SetVar("latest", latest.version);
  p->m_Text_UpdateInfo->FlushVars();
}

void UpdateCtrl::Btn_Update(gui::EventContext&) {
  const std::string url = Http2::AccountSettings::Current().PageUrl(latest.page);
  if (url.empty()) {
    engine::Log::Warning("Update: no web site configured for the download page");
    return;
  }
  engine::Log::Info("Update: opening the download page " + url);
  engine::Application::OpenURL(url);
  AnimClose(true);
}

}  // namespace menus
