/*
 * Fills the card row from config.child and turns a click back into an item by the card's position,
 * so cards and items must keep the same order.
 */
#include "video/ChildPanelCtrl.h"

#include "gui/GList.h"
#include "video/CardList.h"
#include "video/Help2Child.h"

namespace video {

gui::GList* ChildPanelCtrl::List() const {
  return binding()->m_panel->m_Lst_Child;
}

void ChildPanelCtrl::Init() {
  auto* p = binding()->m_panel;
  p->m_Text_Title->SetText(config.Title(0));
  p->m_Text_Title2->SetText(config.Title(1));
  view_->SetOpaque(false);
  p->SetOpaque(false);
  FillCards(p->m_Lst_Child, config.child);
  // Clearing first keeps a repeated Init from starting an item twice per click.
  p->m_Lst_Child->onClickItem.Clear();
  p->m_Lst_Child->onClickItem.Add([this](gui::EventContext& c) { onClickItem(c); });
  ui::ChildCtrl::Init();
}

void ChildPanelCtrl::onClickItem(gui::EventContext& context) {
  const int index = context.data ? List()->GetChildIndex(context.data) : -1;
  if (index < 0 || index >= static_cast<int>(config.child.size())) return;
  // The queue holds just the clicked item; its neighbours do not follow.
  Help2Child::To(this, {config.child[static_cast<std::size_t>(index)]});
}

void ChildPanelCtrl::Close(bool b) {
  Panel::Close(b);
  Help2Child::StopPlayer();
}

void ChildPanelCtrl::SetEnable(bool b) {
  // The view may already be gone when the switch arrives.
  if (view_ && !view_->IsDisposed()) view_->SetVisible(b);
  ui::ChildCtrl::SetEnable(b);
}

}  // namespace video
