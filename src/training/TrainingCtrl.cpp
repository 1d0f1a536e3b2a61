#include "training/TrainingCtrl.h"

#include "data/SaveData.h"
#include "training/TrainingGameOverCtrl.h"
#include "training/TrainingGameingCtrl.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/TrainingBinder.h"

namespace training {
namespace {

pkg::Training::UI_panel* Panel(const std::shared_ptr<gui::GComponent>& view) {
  auto* v = dynamic_cast<pkg::Training::UI_Training*>(view.get());
  return v ? v->m_panel : nullptr;
}

}  // namespace

void TrainingCtrl::Instantiate(const std::string& name) {
  ui::MainCtrl::Instantiate(name);
  AddBtn();
  Init();
}

void TrainingCtrl::AddBtn() {
  ui::MainCtrl::AddBtn();
  if (auto* p = Panel(view_))
    AddOnClick(p->m_Btn_Start, [this](gui::EventContext& c) { Btn_Start(c); });
}

void TrainingCtrl::Init() {
  animType = ui::AnimType::SizeStart | ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd |
             ui::AnimType::ToTopEnd;  // 99
  ui::MainCtrl::Init();
}

void TrainingCtrl::UpdateInfo() {
  ui::MainCtrl::UpdateInfo();
  auto* p = Panel(view_);
  if (!p || !p->m_Text_Fraction) return;
  if (auto best = data::SaveData::TryGetVal<std::int32_t>(Training::GameOverCtrl::keyFraction)) {
    p->m_Text_Fraction->SetVar("fraction", std::to_string(*best))->FlushVars();
  }
}

void TrainingCtrl::Btn_Start(gui::EventContext&) {
  Training::GameingCtrl::Instantiate(this);
}

void TrainingCtrl::Back() {
  ui::CtrlManager::ShowPanel(this, ui::CtrlNames::Game);
  AnimClose(true);
}

}  // namespace training
