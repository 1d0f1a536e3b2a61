/*
 * Shows the program's version and runs the update check: Btn_Update fetches the version file,
 * VersionCheck::Read parses it, and ShowVerdict turns the result into a toast or the update panel.
 * A missing address, no answer, a status other than 200 and an unreadable file all reach
 * ShowVerdict as an empty optional. The flag checking_ keeps a panel to one request at a time.
 */
#include "menus/SettingInfoCtrl.h"

#include <string>

#include "account/AccountSettings.h"
#include "account/WWW.h"
#include "account/WebPages.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"
#include "menus/UpdateCtrl.h"
#include "ui/ToastSink.h"

namespace menus::Setting {

void InfoCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Update, [this](gui::EventContext& c) { Btn_Update(c); });
  AddOnClick(p->m_Btn_Agreement, [this](gui::EventContext& c) { Btn_Agreement(c); });
  AddOnClick(p->m_Btn_Private, [this](gui::EventContext& c) { Btn_Private(c); });
}

void InfoCtrl::Init() {
  ui::ChildCtrl::Init();
  binding()->m_panel->m_Text_Version->SetVar("version", VersionCheck::Own());
  binding()->m_panel->m_Text_Version->FlushVars();
}

void InfoCtrl::Btn_Update(gui::EventContext&) {
  const std::string url = Http2::AccountSettings::Current().PageUrl(VersionCheck::kFile.substr(1));
  if (url.empty() || !Http2::WWW::www) {
    engine::Log::Warning("About: no web site configured for the version check");
    ShowVerdict(std::nullopt);
    return;
  }
  // Clicks made while an answer is still pending are dropped.
  if (checking_) return;
  checking_ = true;
  // The panel may close before the answer: the answer goes to whichever about panel is open.
  Http2::WWW::www->GetUrl(url, [](const engine::WebRequest* request) {
    std::optional<LatestVersion> latest;
    if (request && request->responseCode() == 200) {
      latest = VersionCheck::Read(request->downloadHandler().text());
    }
    // The log tells a reply that was refused or unreadable, which has a status, from no reply at
    // all.
    if (!latest) {
      engine::Log::Warning(
          "About: the version check got no version file" +
          std::string(request ? " (HTTP " + std::to_string(request->responseCode()) + ")"
                              : " (no answer)"));
    }
    if (inst) inst->ShowVerdict(latest);
  });
}

void InfoCtrl::ShowVerdict(const std::optional<LatestVersion>& latest) {
  // Cleared before the verdict is handled, so whichever way it goes the button can start another
  // check.
  checking_ = false;
  switch (VersionCheck::Judge(latest, VersionCheck::Own())) {
    case UpdateVerdict::UpToDate:
      ui::ToastSink::Toast(std::string(VersionCheck::kUpToDate), ui::ToastEnum::LENGTH_LONG);
      break;
    case UpdateVerdict::NewerAvailable:
      // Judge gives NewerAvailable only when latest holds a value, so it can be dereferenced here.
      UpdateCtrl::Instantiate(this, *latest);
      break;
    case UpdateVerdict::CheckFailed:
      ui::ToastSink::Toast(std::string(VersionCheck::kFailed), ui::ToastEnum::LENGTH_LONG);
      break;
  }
}

void InfoCtrl::Btn_Agreement(gui::EventContext&) {
  Http2::WebPages::OpenAgreement();
}

void InfoCtrl::Btn_Private(gui::EventContext&) {
  Http2::WebPages::OpenPrivacy();
}

}  // namespace menus::Setting
