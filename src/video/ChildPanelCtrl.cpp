#include "video/ChildPanelCtrl.h"

#include "gui/GList.h"
#include "ui/CtrlNames.h"
#include "ui/VideoBinder.h"
#include "video/CardList.h"
#include "video/Help2Child.h"

namespace video {
namespace {

pkg::Video::UI_panel1* Panel(const std::shared_ptr<gui::GComponent>& view) {
  auto* v = dynamic_cast<pkg::Video::UI_ChildPanel*>(view.get());
  return v ? v->m_panel : nullptr;
}

}  // namespace

ChildPanelCtrl* ChildPanelCtrl::inst = nullptr;

ChildPanelCtrl::~ChildPanelCtrl() {
  if (inst == this) inst = nullptr;
}

ChildPanelCtrl* ChildPanelCtrl::Instantiate(ui::ParentCtrl* parent, const VideoInfo& item) {
  auto* panel = ui::ChildCtrl::Instantiate<ChildPanelCtrl>(parent, ui::CtrlNames::Video,
                                                           ui::ChildNames::ChildPanel, false);
  inst = panel;
  panel->config = item;
  panel->Init();
  return panel;
}

gui::GList* ChildPanelCtrl::List() const {
  auto* p = Panel(view_);
  return p ? p->m_Lst_Child : nullptr;
}

void ChildPanelCtrl::Init() {
  auto* p = Panel(view_);
  if (!p) {
    engine::Log::Error("ChildPanel: the view is not the package's ChildPanel component");
    return;
  }
  if (p->m_Text_Title) p->m_Text_Title->SetText(config.Title(0));
  if (p->m_Text_Title2) p->m_Text_Title2->SetText(config.Title(1));
  view_->SetOpaque(false);
  p->SetOpaque(false);
  animType = ui::AnimType::None;
  FillCards(p->m_Lst_Child, config.child);
  if (p->m_Lst_Child) {
    p->m_Lst_Child->onClickItem.Clear();
    p->m_Lst_Child->onClickItem.Add([this](gui::EventContext& c) { onClickItem(c); });
  }
  ui::ChildCtrl::Init();
}

void ChildPanelCtrl::onClickItem(gui::EventContext& context) {
  gui::GList* list = List();
  if (!list || !context.data) return;
  const int index = list->GetChildIndex(context.data);
  if (index < 0 || index >= static_cast<int>(config.child.size())) return;
  Help2Child::To(this, {config.child[static_cast<std::size_t>(index)]});
}

void ChildPanelCtrl::Close(bool b) {
  if (inst == this) inst = nullptr;
  ui::ChildCtrl::Close(b);
  Help2Child::StopPlayer();
}

void ChildPanelCtrl::Back() {
  AnimClose(true);
}

void ChildPanelCtrl::SetEnable(bool b) {
  if (view_ && !view_->IsDisposed()) view_->SetVisible(b);
  ui::ChildCtrl::SetEnable(b);
}

}  // namespace video
