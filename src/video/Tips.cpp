#include "video/Tips.h"

namespace video {

void Tips::Init() {
  auto* v = binding();
  if (v->m_vr) v->m_vr->SetSelectedIndex(stereo_ ? 1 : 0);
  ui::ChildCtrl::Init();
  if (title_) {
    for (auto* panel : {v->m_panel, v->m_panel2})
      if (panel && panel->m_title) panel->m_title->SetText(*title_);
    SetLeftTitle("继续观看");
  }
  // On a remote the question opens on its left answer, the one that keeps things as they are.
  if (v->m_panel) remoteFocus.FocusOn(v->m_panel->m_btn_close);
}

void Tips::AddBtn() {
  ui::ChildCtrl::AddBtn();
  AddOnClick(binding()->m_panel->m_Btn_Ok, [this](gui::EventContext& c) { Btn_Ok(c); });
}

void Tips::SetLeftTitle(const std::string& text) {
  for (auto* panel : {binding()->m_panel, binding()->m_panel2})
    if (panel && panel->m_btn_close) panel->m_btn_close->SetTitle(text);
}

void Tips::SetRightTitle(const std::string& text) {
  for (auto* panel : {binding()->m_panel, binding()->m_panel2})
    if (panel && panel->m_Btn_Ok) panel->m_Btn_Ok->SetTitle(text);
}

void Tips::Answer_(bool confirmed) {
  if (answered_) return;  // one tap, one answer
  answered_ = true;
  // The callback may close the screen that opened the dialog: take it first.
  Answer answer = std::move(ac);
  if (answer) answer(confirmed);
}

void Tips::Btn_Ok(gui::EventContext&) {
  if (answered_) return;
  Close(true);
  Answer_(true);
}

void Tips::Back() {
  if (answered_) return;
  AnimClose(true);
  Answer_(false);
}

}  // namespace video
