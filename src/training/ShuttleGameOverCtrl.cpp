#include "training/ShuttleGameOverCtrl.h"

#include "bridge/PhoneEventScript.h"
#include "data/BestResult.h"
#include "data/UserTestInfoMod.h"
#include "training/ShuttleGameingCtrl.h"
#include "training/ShuttleRun.h"
#include "ui/CtrlNames.h"
#include "ui/ShuttleBinder.h"
#include "video/Help2Child.h"
#include "video/Tips.h"

namespace training::Shuttle {
namespace {

pkg::Shuttle::UI_panel2* Panel(const std::shared_ptr<gui::GComponent>& view) {
  auto* v = dynamic_cast<pkg::Shuttle::UI_GameOver*>(view.get());
  return v ? v->m_panel : nullptr;
}

}  // namespace

GameOverCtrl* GameOverCtrl::inst = nullptr;

GameOverCtrl::~GameOverCtrl() {
  if (inst == this) inst = nullptr;
}

GameOverCtrl* GameOverCtrl::Instantiate(ui::ParentCtrl* p, std::int32_t level,
                                        std::vector<video::VideoInfo> info) {
  auto* panel = ui::ChildCtrl::Instantiate<GameOverCtrl>(p, ui::ChildNames::Shuttle,
                                                         ui::ChildNames::GameOver, false);
  inst = panel;
  panel->level = level;
  panel->videoInfo = std::move(info);
  panel->AddBtn();
  panel->Init();
  return panel;
}

void GameOverCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = Panel(view_);
  if (!p) return;
  AddOnClick(p->m_Btn_Test, [this](gui::EventContext& c) { Btn_Test(c); });
  AddOnClick(p->m_Btn_Share, [this](gui::EventContext& c) { Btn_Share(c); });
  AddOnClick(p->m_Btn_Skip, [this](gui::EventContext&) { Btn_Skip(); });
}

void GameOverCtrl::Init() {
  animType = ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd;  // 34
  auto* p = Panel(view_);
  if (!p) {
    engine::Log::Error("Shuttle: the view is not the package's GameOver component");
    return;
  }
  if (p->m_skip) p->m_skip->SetSelectedIndex(1);
  countdown.Start(*this, p->m_Btn_Skip, [this] { Btn_Skip(); });
  ui::ChildCtrl::Init();
  if (p->m_grades) p->m_grades->SetSelectedIndex(ShuttleRun::GradePage(level));
  data::BestResult::Record(keyLevel, level);
  if (!videoInfo.empty()) data::UserTestInfoMod::AddUserTestInfo(videoInfo.front().videoIndex);
}

void GameOverCtrl::Btn_Skip() {
  if (leaving_) return;  // a tap and the end of the countdown in one frame
  leaving_ = true;
  StopTask("SkipCountdown");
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

void GameOverCtrl::Close(bool b) {
  if (inst == this) inst = nullptr;
  ui::ChildCtrl::Close(b);
}

}  // namespace training::Shuttle
