#include "account/RetrieveCtrl.h"

#include "account/AccountRequests.h"
#include "account/Dotime.h"
#include "account/PasswordRule.h"
#include "engine/Log.h"
#include "ui/AnimType.h"
#include "ui/CtrlNames.h"
#include "ui/LoginBinder.h"
#include "ui/ToastSink.h"

namespace Http2 {
namespace {

pkg::Login::UI_RetrievePanel* Panel(const std::shared_ptr<gui::GComponent>& view) {
  auto* retrieve = dynamic_cast<pkg::Login::UI_Retrieve*>(view.get());
  return retrieve ? retrieve->m_panel : nullptr;
}

}  // namespace

RetrieveCtrl* RetrieveCtrl::inst = nullptr;

RetrieveCtrl* RetrieveCtrl::Instantiate(ui::ParentCtrl* p) {
  auto* panel =
      ui::ChildCtrl::Instantiate<RetrieveCtrl>(p, "Login", ui::ChildNames::Retrieve, true);
  inst = panel;
  panel->AddBtn();
  panel->Init();
  return panel;
}

void RetrieveCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = Panel(view_);
  if (!p) {
    engine::Log::Error("Retrieve: the view is not the package's Retrieve component");
    return;
  }
  AddOnClick(p->m_Btn_Get, [this](gui::EventContext& c) { Btn_Get(c); });
  AddOnClick(p->m_Btn_Ok, [this](gui::EventContext& c) { Btn_Ok(c); });
}

void RetrieveCtrl::Init() {
  animType = ui::AnimType::SizeStart | ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd;
  ui::ChildCtrl::Init();
}

void RetrieveCtrl::Back() {
  AnimClose(true);
}

void RetrieveCtrl::Close(bool b) {
  if (inst == this) inst = nullptr;
  ui::ChildCtrl::Close(b);
}

void RetrieveCtrl::Btn_Get(gui::EventContext&) {
  auto* p = Panel(view_);
  if (!p) return;
  GetVerificationCodeScript::Request(
      {p->m_input_phone->text(), GetVerificationCodeScript::kPasswordReset},
      [this, alive = Lifetime()](int code) {
        if (alive.expired() || code != 200) return;
        auto* panel = Panel(view_);
        if (!panel) return;
        StopTask("Dotime");
        StartTask("Dotime", Dotime(*this, *panel->m_Btn_Get));
      });
}

void RetrieveCtrl::Btn_Ok(gui::EventContext&) {
  auto* p = Panel(view_);
  if (!p) return;
  const std::string password = p->m_input_password->text();
  if (auto refusal = PasswordRule::Check(password, p->m_input_confirm->text())) {
    ui::ToastSink::Toast(*refusal);
    return;
  }
  RetrievePswScript::Request({p->m_input_phone->text(), p->m_input_code->text(), password},
                             [this, alive = Lifetime()](int code) {
                               if (alive.expired() || code != 200) return;
                               AnimClose(true);
                             });
}

}  // namespace Http2
