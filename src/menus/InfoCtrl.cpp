/*
 * Opens articles and the lore page as children of this screen, which stays open beneath them,
 * while Back closes it and shows the hall. Six of the buttons differ only in the component name
 * they hand to OpenArticle, and InfoUniversalCtrl builds the page from that name. The lore page
 * has a class of its own and is started directly.
 */
#include "menus/InfoCtrl.h"

#include "menus/InfoUniversalCtrl.h"
#include "menus/LoreCtrl.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/ScreenRegistry.h"

namespace menus::Info {

OVISEL_SCREEN(InfoCtrl, Info);

void InfoCtrl::AddBtn() {
  ui::MainCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_JM, [this](gui::EventContext& c) { Btn_JM(c); });
  AddOnClick(p->m_Btn_Myopia, [this](gui::EventContext& c) { Btn_Myopia(c); });
  AddOnClick(p->m_Btn_Farsightedness, [this](gui::EventContext& c) { Btn_Farsightedness(c); });
  AddOnClick(p->m_Btn_Amblyopia, [this](gui::EventContext& c) { Btn_Amblyopia(c); });
  AddOnClick(p->m_Btn_Astigmatism, [this](gui::EventContext& c) { Btn_Astigmatism(c); });
  AddOnClick(p->m_Btn_Strabismus, [this](gui::EventContext& c) { Btn_Strabismus(c); });
  AddOnClick(p->m_Btn_Lore, [this](gui::EventContext& c) { Btn_Lore(c); });
}

void InfoCtrl::Init() {
  view_->SetOpaque(false);
  binding()->m_panel->SetOpaque(false);
  ui::MainCtrl::Init();
}

// The base call comes after the visibility change, and the view is checked because this may run
// while there is none.
void InfoCtrl::SetEnable(bool b) {
  if (view_) view_->SetVisible(b);
  ui::MainCtrl::SetEnable(b);
}

void InfoCtrl::Back() {
  Close();
  ui::CtrlManager::ShowPanel(this, ui::CtrlNames::Hall);
}

// This screen is the article's parent, so unlike a move to another top-level screen there is no
// Close here.
void InfoCtrl::OpenArticle(const std::string& component) {
  if (upper) upper->SetEnable(false);
  InfoUniversalCtrl::Instantiate(this, component);
}

// Eyes is the one article whose video button InfoUniversalCtrl acts on.
void InfoCtrl::Btn_JM(gui::EventContext&) {
  OpenArticle(ui::ChildNames::Eyes);
}
void InfoCtrl::Btn_Myopia(gui::EventContext&) {
  OpenArticle(ui::ChildNames::Myopia);
}
void InfoCtrl::Btn_Farsightedness(gui::EventContext&) {
  OpenArticle(ui::ChildNames::Farsightedness);
}
void InfoCtrl::Btn_Amblyopia(gui::EventContext&) {
  OpenArticle(ui::ChildNames::Amblyopia);
}
void InfoCtrl::Btn_Astigmatism(gui::EventContext&) {
  OpenArticle(ui::ChildNames::Astigmatism);
}
void InfoCtrl::Btn_Strabismus(gui::EventContext&) {
  OpenArticle(ui::ChildNames::Strabismus);
}

// Repeats the opener step of OpenArticle, as the lore page takes no component name and can't go
// through it.
void InfoCtrl::Btn_Lore(gui::EventContext&) {
  if (upper) upper->SetEnable(false);
  LoreCtrl::Instantiate(this);
}

}  // namespace menus::Info
