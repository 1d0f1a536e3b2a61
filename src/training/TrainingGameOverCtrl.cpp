#include "training/TrainingGameOverCtrl.h"

#include "data/BestResult.h"
#include "gui/GLoader.h"
#include "training/Scoring.h"
#include "training/TrainingGameingCtrl.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/TrainingBinder.h"

namespace training::Training {
namespace {

pkg::Training::UI_panel2* Panel(const std::shared_ptr<gui::GComponent>& view) {
  auto* v = dynamic_cast<pkg::Training::UI_GameOver*>(view.get());
  return v ? v->m_panel : nullptr;
}

}  // namespace

GameOverCtrl* GameOverCtrl::inst = nullptr;

GameOverCtrl::~GameOverCtrl() {
  if (inst == this) inst = nullptr;
}

GameOverCtrl* GameOverCtrl::Instantiate(ui::ParentCtrl* p, std::int32_t fraction) {
  auto* panel = ui::ChildCtrl::Instantiate<GameOverCtrl>(p, ui::CtrlNames::Training,
                                                         ui::ChildNames::GameOver, true);
  inst = panel;
  panel->fraction = fraction;
  panel->AddBtn();
  panel->Init();
  return panel;
}

void GameOverCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = Panel(view_);
  if (!p) return;
  AddOnClick(p->m_Btn_Test, [this](gui::EventContext& c) { Btn_Test(c); });
  AddOnClick(p->m_Btn_More, [this](gui::EventContext& c) { Btn_More(c); });
}

void GameOverCtrl::Init() {
  animType = ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd;  // 34
  ui::ChildCtrl::Init();
  fraction = ScoreOf(fraction);
  const std::int32_t best = data::BestResult::Record(keyFraction, fraction);
  if (auto* p = Panel(view_)) {
    if (p->m_Text_Fraction)
      p->m_Text_Fraction->SetVar("fraction", std::to_string(fraction))->FlushVars();
    if (p->m_Text_LastFraction)
      p->m_Text_LastFraction->SetVar("fraction", std::to_string(best))->FlushVars();
    if (p->m_Ld_Level) p->m_Ld_Level->SetURL("ui://Game/" + std::string(TrainingBadge(fraction)));
  }
  if (auto* entry = ui::CtrlManager::GetCtrl<ui::MainCtrl>(ui::CtrlNames::Training))
    entry->UpdateInfo();
}

void GameOverCtrl::Btn_Test(gui::EventContext&) {
  ui::ParentCtrl* entry = upper.get();
  Close(false);
  GameingCtrl::Instantiate(entry);
}

void GameOverCtrl::Btn_More(gui::EventContext&) {
  ui::ParentCtrl* entry = upper.get();
  if (entry) entry->Close();
  ui::CtrlManager::ShowPanel(nullptr, ui::CtrlNames::Game);
}

void GameOverCtrl::Back() {
  AnimClose(true);
}

void GameOverCtrl::Close(bool b) {
  if (inst == this) inst = nullptr;
  ui::ChildCtrl::Close(b);
}

}  // namespace training::Training
