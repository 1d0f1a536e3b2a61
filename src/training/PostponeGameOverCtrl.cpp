/*
 * Shows the graded score of a finished Postpone run and decides where the player goes next. Init
 * converts the handed result, records it and starts the countdown if the plan has another item.
 * Skip, retry and quit each drive the training screen beneath through `upper`, closing or
 * restarting it. `leaving_` lets only one of these exits run, and `asking_` blocks them while the
 * quit dialog is open.
 */
#include "training/PostponeGameOverCtrl.h"

#include <algorithm>

#include "bridge/PhoneEventScript.h"
#include "data/UserTestInfoMod.h"
#include "screening/shell/GameShell.h"
#include "training/PostponeCtrl.h"
#include "training/PostponeRun.h"
#include "training/Scoring.h"
#include "video/Help2Child.h"
#include "video/Tips.h"

namespace training {
// The variant is clamped to 0..2 because it indexes the table of best-score keys.
PostponeGameOverCtrl::PostponeGameOverCtrl(std::int32_t result, std::int32_t variant,
                                           std::vector<video::VideoInfo> info, ui::ParentCtrl* p2)
    : videoInfo(std::move(info)), upper2(p2), fraction(result), type(std::clamp(variant, 0, 2)) {
  keyFraction = PostponeRun::keyFractionLst[static_cast<std::size_t>(type)];
}

void PostponeGameOverCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Test, [this](gui::EventContext& c) { Btn_Test(c); });
  AddOnClick(p->m_Btn_Share, [this](gui::EventContext& c) { Btn_Share(c); });
  AddOnClick(p->m_Btn_Skip, [this](gui::EventContext&) { Btn_Skip(); });
  AddOnClick(p->m_Btn_Exit, [this](gui::EventContext&) { Back(); });
}

void PostponeGameOverCtrl::Init() {
  auto* p = binding()->m_panel;
  // The first item is the one just played, so a plan of fewer than two has nothing to skip to and
  // gets no countdown.
  if (videoInfo.size() < 2) {
    if (p->m_skip) p->m_skip->SetSelectedIndex(2);
  } else {
    if (p->m_skip) p->m_skip->SetSelectedIndex(1);
    countdown.Start(*this, p->m_Btn_Skip, [this] { Btn_Skip(); });
  }
  ui::ChildCtrl::Init();
  if (p->m_type) p->m_type->SetSelectedIndex(type);
  // From here on `fraction` holds the score, no longer the raw result; the best and the grade both
  // use the score.
  fraction = ScoreOf(fraction);
  // A negative score is shown but is no best to keep.
  if (fraction >= 0) screening::shell::RecordBest(keyFraction, fraction);
  const Grade grade = PostponeGrade(fraction);
  if (p->m_Text_Fraction) p->m_Text_Fraction->SetText(std::string(grade.letter));
  if (p->m_Text_Range) p->m_Text_Range->SetText(std::string(grade.range));
  if (!videoInfo.empty()) data::UserTestInfoMod::AddUserTestInfo(videoInfo.front().videoIndex);
}

void PostponeGameOverCtrl::Btn_Skip() {
  if (leaving_ || asking_) return;
  // Both the button and the countdown's end arrive here, and the flag keeps the second from
  // closing again.
  leaving_ = true;
  StopTask("SkipCountdown");
  auto* training = dynamic_cast<PostponeCtrl*>(upper.get());
  if (videoInfo.size() < 2) {
    AnimClose(true);
    if (training) training->RunBack();
    return;
  }
  // The host and the remaining items are taken before Close, so opening the next item needs
  // nothing from this screen afterwards.
  ui::ParentCtrl* host = upper2.get();
  auto rest = video::Help2Child::Rest(videoInfo);
  Close(false);
  if (training) training->RunBack2();
  video::Help2Child::To(host, std::move(rest));
}

void PostponeGameOverCtrl::Btn_Test(gui::EventContext&) {
  if (leaving_ || asking_) return;
  leaving_ = true;
  // The training screen is looked up before this one closes, then restarted in the same variant.
  auto* training = dynamic_cast<PostponeCtrl*>(upper.get());
  Close(true);
  if (training) training->InitAgain();
}

void PostponeGameOverCtrl::Btn_Share(gui::EventContext&) {
  if (bridge::PhoneEventScript::inst) bridge::PhoneEventScript::inst->ShareUrl();
}

void PostponeGameOverCtrl::Back() {
  if (leaving_ || asking_) return;
  asking_ = true;
  // Holds the countdown so it can't skip ahead while the question is open; staying resumes it.
  countdown.Pause();
  video::Tips::Instantiate(this, [this](bool quit) {
    asking_ = false;
    if (quit) {
      leaving_ = true;
      StopTask("SkipCountdown");
      auto* training = dynamic_cast<PostponeCtrl*>(upper.get());
      AnimClose(true);
      if (training) training->RunBack();
    } else {
      countdown.Resume();
    }
  });
}

}  // namespace training
