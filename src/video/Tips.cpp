#include "video/Tips.h"

#include "ui/BasicsBinder.h"
#include "ui/CtrlNames.h"

namespace video {
namespace {

pkg::Basics::UI_Tips* View(const std::shared_ptr<gui::GComponent>& view) {
  return dynamic_cast<pkg::Basics::UI_Tips*>(view.get());
}

}  // namespace

Tips* Tips::inst = nullptr;

Tips::~Tips() {
  if (inst == this) inst = nullptr;
}

Tips* Tips::Instantiate(ui::ParentCtrl* parent, Answer ac, std::optional<std::string> title,
                        bool stereo) {
  auto* tips = ui::ChildCtrl::Instantiate<Tips>(parent, "Basics", "Tips", false);
  inst = tips;
  tips->ac = std::move(ac);
  tips->Init(title, stereo);
  if (auto* v = View(tips->view_); v && v->m_panel) {
    tips->AddOnClick(v->m_panel->m_Btn_Ok, [tips](gui::EventContext& c) { tips->Btn_Ok(c); });
  } else {
    engine::Log::Error("Tips: the view is not the package's Tips component");
  }
  return tips;
}

void Tips::Init(const std::optional<std::string>& title, bool stereo) {
  animType = ui::AnimType::None;
  auto* v = View(view_);
  if (v && v->m_vr) v->m_vr->SetSelectedIndex(stereo ? 1 : 0);
  ui::ChildCtrl::Init();
  if (v && title) {
    for (auto* panel : {v->m_panel, v->m_panel2}) {
      if (!panel) continue;
      if (panel->m_title) panel->m_title->SetText(*title);
    }
    SetLeftTitle("继续观看");
  }
}

void Tips::SetLeftTitle(const std::string& text) {
  if (auto* v = View(view_)) {
    for (auto* panel : {v->m_panel, v->m_panel2})
      if (panel && panel->m_btn_close) panel->m_btn_close->SetTitle(text);
  }
}

void Tips::SetRightTitle(const std::string& text) {
  if (auto* v = View(view_)) {
    for (auto* panel : {v->m_panel, v->m_panel2})
      if (panel && panel->m_Btn_Ok) panel->m_Btn_Ok->SetTitle(text);
  }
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

void Tips::Close(bool b) {
  if (inst == this) inst = nullptr;
  ui::ChildCtrl::Close(b);
}

}  // namespace video
