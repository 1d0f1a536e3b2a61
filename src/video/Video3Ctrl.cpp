#include "video/Video3Ctrl.h"

#include "ui/LoadCtrl.h"

namespace video {

const std::vector<LessonStep>& Video3Ctrl::Steps() {
  static const std::vector<LessonStep> steps = {
      {"play0"},      {"play1", 1, 0, 1, "play1_1"}, {"play2", 32},  {"play3", 8, 4, 2, "play3_1"},
      {"play3_0", 8}, {"play4", 8, 4, 3, "play4_1"}, {"play4_0", 8}, {"play5"}};
  return steps;
}

void Video3Ctrl::SelectPage(int page) {
  binding()->m_panel->m_type->SetSelectedIndex(page);
  binding()->m_bg->SetSelectedIndex(page);
}

void Video3Ctrl::Init() {
  // The view is open and the queue stored when the panel's set-up begins.
  if (ui::LoadCtrl::Load) {
    ui::LoadCtrl::Load->onLoad(10);
    ui::LoadCtrl::Load->onLoad(20);
  }
  LessonCtrl::Init();
  if (ui::LoadCtrl::Load) ui::LoadCtrl::Load->onLoad(30);
}

Video3Ctrl* Video3Ctrl::Instantiate(ui::ParentCtrl* parent, std::vector<VideoInfo> queue) {
  // The longest lesson opens under the loading overlay, which shows 0 when it appears and is
  // closed once the buttons are bound.
  ui::LoadCtrl::getCtrl();
  Video3Ctrl* lesson = LessonCtrl::Instantiate(parent, std::move(queue));
  if (ui::LoadCtrl::Load) ui::LoadCtrl::Load->Close();
  return lesson;
}

}  // namespace video
