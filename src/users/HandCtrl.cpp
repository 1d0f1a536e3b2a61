/*
 * Keeps the avatar list and the page controller on the same face, and hands the controller's page
 * to the opener on confirm.
 */
#include "users/HandCtrl.h"

#include <algorithm>

#include "gui/Controller.h"
#include "gui/GList.h"

namespace users {

void HandCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Ok, [this](gui::EventContext& c) { Btn_Ok(c); });
  p->m_Lst_Hand->onClickItem.Add([this] {
    auto* p = binding()->m_panel;
    const int picked = p->m_Lst_Hand->selectedIndex();
    if (picked >= 0 && picked < p->m_hand->pageCount()) p->m_hand->SetSelectedIndex(picked);
  });
}

void HandCtrl::Init() {
  ui::ChildCtrl::Init();
  auto* p = binding()->m_panel;
  // A selectHand outside the pages, such as -1, falls to the nearest one; std::clamp needs at
  // least one page here.
  const int page = std::clamp(selectHand, 0, p->m_hand->pageCount() - 1);
  p->m_hand->SetSelectedIndex(page);
  p->m_Lst_Hand->SetSelectedIndex(page);
}

void HandCtrl::Btn_Ok(gui::EventContext&) {
  if (closeAction) closeAction(binding()->m_panel->m_hand->selectedIndex());
  AnimClose(true);
}

}  // namespace users
