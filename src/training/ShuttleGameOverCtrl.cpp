/*
 * Shows the result of a finished run and leads on from it. Init stores the best level, records the
 * completion and starts the countdown, which ends in the same call as a tap on Skip. Skip, a new
 * test and a confirmed quit set leaving_, and later calls to Skip, test or Back return at once.
 */
#include "training/ShuttleGameOverCtrl.h"

#include "bridge/PhoneEventScript.h"
#include "data/UserTestInfoMod.h"
#include "screening/shell/GameShell.h"
#include "training/ShuttleGameingCtrl.h"
#include "training/ShuttleRun.h"
#include "video/Help2Child.h"
#include "video/Tips.h"

namespace training::Shuttle {
void GameOverCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Test, [this](gui::EventContext& c) { Btn_Test(c); });
  AddOnClick(p->m_Btn_Share, [this](gui::EventContext& c) { Btn_Share(c); });
  AddOnClick(p->m_Btn_Skip, [this](gui::EventContext&) { Btn_Skip(); });
}

void GameOverCtrl::Init() {
  auto* p = binding()->m_panel;
  if (p->m_skip) p->m_skip->SetSelectedIndex(1);
  countdown.Start(*this, p->m_Btn_Skip, [this] { Btn_Skip(); });
  ui::ChildCtrl::Init();
  if (p->m_grades) p->m_grades->SetSelectedIndex(ShuttleRun::GradePage(level));
  screening::shell::RecordBest(keyLevel, level);
  if (!videoInfo.empty()) data::UserTestInfoMod::AddUserTestInfo(videoInfo.front().videoIndex);
}

void GameOverCtrl::Btn_Skip() {
  if (leaving_) return;  // a tap and the end of the countdown in one frame
  leaving_ = true;
  StopTask("SkipCountdown");
  // The finished item is still at the front of the queue, so a size of 1 means it was the last; an
  // empty queue ends the same way.
  if (videoInfo.size() < 2) {
    AnimClose(true);
    return;
  }
  ui::ParentCtrl* host = upper.get();
  auto rest = video::Help2Child::Rest(videoInfo);
  Close(false);
  video::Help2Child::To(host, std::move(rest));
}

void GameOverCtrl::Btn_Test(gui::EventContext&) {
  if (leaving_) return;
  leaving_ = true;
  ui::ParentCtrl* host = upper.get();
  auto queue = videoInfo;
  Close(false);
  GameingCtrl::Instantiate(host, std::move(queue));
}

void GameOverCtrl::Btn_Share(gui::EventContext&) {
  if (bridge::PhoneEventScript::inst) bridge::PhoneEventScript::inst->ShareUrl();
}

void GameOverCtrl::Back() {
  if (leaving_) return;
  // The countdown must not skip ahead while the question is open; leaving_ stays false until a
  // quit is confirmed, so staying keeps the buttons working.
  countdown.Pause();
  video::Tips::Instantiate(this, [this](bool quit) {
    if (quit) {
      leaving_ = true;
      StopTask("SkipCountdown");
      AnimClose(true);
    } else {
      countdown.Resume();
    }
  });
}

}  // namespace training::Shuttle
