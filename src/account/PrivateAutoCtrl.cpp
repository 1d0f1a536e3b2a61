#include "account/PrivateAutoCtrl.h"

#include "ui/Config.h"

#include "account/LoginCtrl.h"
#include "account/WebPages.h"
#include "data/PrivateMod.h"
#include "engine/Application.h"
#include "ui/CtrlManager.h"
#include "ui/ToastSink.h"

namespace Http2 {

void PrivateAutoCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Close, [this](gui::EventContext&) { Btn_Close(); });
  AddOnClick(p->m_Btn_Quit, [](gui::EventContext&) { engine::Application::Quit(); });
  AddOnClick(p->m_Btn_Agreement, [](gui::EventContext&) { WebPages::OpenAgreement(); });
  AddOnClick(p->m_Btn_Private, [](gui::EventContext&) { WebPages::OpenPrivacy(); });
}

void PrivateAutoCtrl::Init() {
  ui::ChildCtrl::Init();
  if (!ui::Config::IsVRorBox()) return;
  auto* p = binding()->m_panel;
  focus.Open(*p, {{p->m_Btn_Agreement, p->m_Btn_Private}, {p->m_Btn_Quit, p->m_Btn_Close}},
             [this] { Back(); });
  focus.MoveTo(input::FocusGrid::Index(1, 1), false);  // on accepting
}

void PrivateAutoCtrl::Close(bool b) {
  focus.Close();
  Panel::Close(b);
}

void PrivateAutoCtrl::Btn_Close() {
  Back();
  // The consent holds for this run either way; the user learns it will be asked for again.
  if (!data::PrivateMod::ShowPrivate(false)) {
    ui::ToastSink::Toast(std::string(kNotSavedToast), ui::ToastEnum::LENGTH_LONG);
  }
  // Accepting is agreeing: the login form's agreement switch follows.
  if (auto* login = ui::CtrlManager::GetCtrl<LoginCtrl>(ui::CtrlNames::Login)) login->Agree();
}

}  // namespace Http2
