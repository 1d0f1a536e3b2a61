/*
 * Drives the contrast test from two sources, the four answer buttons and the countdown, which meet
 * in GameProcess. That method judges the picture at level, then either ends the run or starts a
 * new countdown and shows the next picture. The countdown runs under kTimerTask, which is stopped
 * before it is started again.
 */
#include "screening/contrast/GameingCtrl.h"

#include <string>

#include "engine/Log.h"
#include "gui/GLoader.h"
#include "gui/GTextField.h"
#include "gui/UIPackage.h"
#include "screening/contrast/GameOverCtrl.h"
#include "ui/Tools/Tools.h"

namespace ContrastTest {

void GameingCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  // The buttons pass turns in the same degrees as LevelInfo::rot, so GameProcess can compare the
  // two directly.
  AddOnClick(p->m_Btn_Up, [this](gui::EventContext&) { GameProcess(0); });
  AddOnClick(p->m_Btn_Left, [this](gui::EventContext&) { GameProcess(-45); });
  AddOnClick(p->m_Btn_Right, [this](gui::EventContext&) { GameProcess(45); });
  AddOnClick(p->m_Btn_DNKnow, [this](gui::EventContext&) { GameProcess(noAnswer); });
}

void GameingCtrl::Init() {
  leveInfo = ui::Tools::Tools::RandomSort(AllLevels([](int i) {
    return gui::UIPackage::GetItemURL(ui::CtrlNames::ContrastTest, "db_pic" + std::to_string(i));
  }));
  level = 0;
  failure = 0;
  ui::ChildCtrl::Init();
  UpdateImgInfo();
  StartCountdown();
}

void GameingCtrl::StartCountdown() {
  StopTask(kTimerTask);
  StartTask(kTimerTask, UpdateTimer());
}

engine::Task GameingCtrl::UpdateTimer() {
  // Each label from 15 down to 0 stands for one second, so a picture is given up after about 16
  // seconds.
  for (int count = countdownSeconds;; --count) {
    if (count < 0) {
      GameProcess(noAnswer);
      co_return;
    }
    binding()->m_panel->m_Text_Time->SetText(TimerText(count));
    co_await engine::Seconds(1);
  }
}

void GameingCtrl::GameProcess(int rot) {
  // This also bounds the index below: level stays within 0 to 11, although 24 records were
  // shuffled.
  if (Ended() || level >= answersPerRun) return;
  StopTask(kTimerTask);
  // Read before level is raised, while it still points to the picture on screen.
  const int shown = leveInfo[level].rot;
  engine::Log::Info(AnswerLog(rot, shown));
  if (IsWrong(rot, shown)) ++failure;
  ++level;
  if (level >= answersPerRun) {
    GameOver();
    return;
  }
  StartCountdown();
  UpdateImgInfo();
}

void GameingCtrl::UpdateImgInfo() {
  const LevelInfo& info = leveInfo[level];
  gui::GLoader* picture = binding()->m_panel->m_Ld_Img;
  picture->SetURL(info.url);
  picture->SetRotation(info.rot);
}

void GameingCtrl::OpenResult(ui::ParentCtrl* parent, std::int32_t result) {
  GameOverCtrl::Instantiate(parent, result);
}

}  // namespace ContrastTest
