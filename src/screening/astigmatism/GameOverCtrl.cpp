/*
 * Picks the result page from the two answers and leads on from there: Btn_Test goes through Back
 * to the entry screen, Btn_More to the self-test menu. Both ways close this panel without
 * switching its opener on.
 */
#include "screening/astigmatism/GameOverCtrl.h"

#include "gui/Controller.h"
#include "ui/CtrlManager.h"

namespace AstigmatismTest {

void GameOverCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Test, [this](gui::EventContext& c) { Btn_Test(c); });
  AddOnClick(p->m_Btn_More, [this](gui::EventContext& c) { Btn_More(c); });
}

void GameOverCtrl::Init() {
  ui::ChildCtrl::Init();
  // For page 0 the controller isn't touched and keeps the page it starts with.
  if (const int page = ResultPage(type); page != 0)
    binding()->m_panel->m_c1->SetSelectedIndex(page);
}

void GameOverCtrl::Back() {
  ui::CtrlManager::ShowPanel(upper.get(), ui::CtrlNames::AstigmatismTest);
  Close(false);
}

void GameOverCtrl::Btn_Test(gui::EventContext&) {
  Back();
}

void GameOverCtrl::Btn_More(gui::EventContext&) {
  Close(false);
  // The menu's opener would be the menu itself, which has closed: it opens with none.
  ui::CtrlManager::ShowPanel(nullptr, ui::CtrlNames::SelfTest);
}

}  // namespace AstigmatismTest
