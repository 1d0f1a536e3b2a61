#include "training/PostponeGameOverCtrl.h"

#include "bridge/PhoneEventScript.h"
#include "data/BestResult.h"
#include "data/UserTestInfoMod.h"
#include "training/PostponeCtrl.h"
#include "training/PostponeRun.h"
#include "training/Scoring.h"
#include "ui/CtrlNames.h"
#include "ui/PostponeBinder.h"
#include "video/Help2Child.h"
#include "video/Tips.h"

namespace training {
namespace {

pkg::Postpone::UI_panel1* Panel(const std::shared_ptr<gui::GComponent>& view) {
  auto* v = dynamic_cast<pkg::Postpone::UI_GameOver*>(view.get());
  return v ? v->m_panel : nullptr;
}

}  // namespace

PostponeGameOverCtrl* PostponeGameOverCtrl::inst = nullptr;

PostponeGameOverCtrl::~PostponeGameOverCtrl() {
  if (inst == this) inst = nullptr;
}

PostponeGameOverCtrl* PostponeGameOverCtrl::Instantiate(ui::ParentCtrl* p, std::int32_t fraction,
                                                        std::int32_t type,
                                                        std::vector<video::VideoInfo> info,
                                                        ui::ParentCtrl* p2) {
  auto* panel = ui::ChildCtrl::Instantiate<PostponeGameOverCtrl>(p, ui::ChildNames::Postpone,
                                                                 ui::ChildNames::GameOver, false);
  inst = panel;
  panel->type = std::clamp(type, 0, 2);
  panel->keyFraction = PostponeRun::keyFractionLst[static_cast<std::size_t>(panel->type)];
  panel->fraction = fraction;
  panel->videoInfo = std::move(info);
  panel->upper2 = p2;
  panel->AddBtn();
  panel->Init();
  return panel;
}

void PostponeGameOverCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = Panel(view_);
  if (!p) return;
  AddOnClick(p->m_Btn_Test, [this](gui::EventContext& c) { Btn_Test(c); });
  AddOnClick(p->m_Btn_Share, [this](gui::EventContext& c) { Btn_Share(c); });
  AddOnClick(p->m_Btn_Skip, [this](gui::EventContext&) { Btn_Skip(); });
  AddOnClick(p->m_Btn_Exit, [this](gui::EventContext&) { Back(); });
}

void PostponeGameOverCtrl::Init() {
  animType = ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd;  // 34
  auto* p = Panel(view_);
  if (!p) {
    engine::Log::Error("Postpone: the view is not the package's GameOver component");
    return;
  }
  if (videoInfo.size() < 2) {
    if (p->m_skip) p->m_skip->SetSelectedIndex(2);
  } else {
    if (p->m_skip) p->m_skip->SetSelectedIndex(1);
    countdown.Start(*this, p->m_Btn_Skip, [this] { Btn_Skip(); });
  }
  ui::ChildCtrl::Init();
  if (p->m_type) p->m_type->SetSelectedIndex(type);
  fraction = ScoreOf(fraction);
  // A negative score is shown but is no best to keep.
  if (fraction >= 0) data::BestResult::Record(keyFraction, fraction);
  const Grade grade = PostponeGrade(fraction);
  if (p->m_Text_Fraction) p->m_Text_Fraction->SetText(std::string(grade.letter));
  if (p->m_Text_Range) p->m_Text_Range->SetText(std::string(grade.range));
  if (!videoInfo.empty()) data::UserTestInfoMod::AddUserTestInfo(videoInfo.front().videoIndex);
}

void PostponeGameOverCtrl::Btn_Skip() {
  if (leaving_ || asking_) return;
  leaving_ = true;
  StopTask("SkipCountdown");
  auto* training = dynamic_cast<PostponeCtrl*>(upper.get());
  if (videoInfo.size() < 2) {
    AnimClose(true);
    if (training) training->RunBack();
    return;
  }
  ui::ParentCtrl* host = upper2.get();
  auto rest = video::Help2Child::Rest(videoInfo);
  Close(false);
  if (training) training->RunBack2();
  video::Help2Child::To(host, std::move(rest));
}

void PostponeGameOverCtrl::Btn_Test(gui::EventContext&) {
  if (leaving_ || asking_) return;
  leaving_ = true;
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

void PostponeGameOverCtrl::Close(bool b) {
  if (inst == this) inst = nullptr;
  ui::ChildCtrl::Close(b);
}

}  // namespace training
