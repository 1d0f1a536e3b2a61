/*
 * Connects a TrainingRun to the screen. Swipes, and arrows treated as swipes, become answers for
 * the run; the run calls back to draw an E, change the stage or end the game. Show sizes, places
 * and turns each E, LateUpdate moves it in stage 2, and a task that wakes once a second drives the
 * time.
 */
#include "training/TrainingGameingCtrl.h"

#include <algorithm>
#include <cstdio>

#include "acuity/E.h"
#include "engine/Task.h"
#include "training/TrainingE.h"
#include "training/TrainingGameOverCtrl.h"

namespace training::Training {
namespace {

std::string MinutesSeconds(std::int32_t seconds) {
  char text[16];
  // 61 gives 01:01; a negative time is shown as 00:00.
  std::snprintf(text, sizeof text, "%02d:%02d", std::max(0, seconds) / 60,
                std::max(0, seconds) % 60);
  return text;
}

Rect FrameOf(const gui::GObject* frame) {
  return {static_cast<float>(frame->x()), static_cast<float>(frame->y()),
          static_cast<float>(frame->width()), static_cast<float>(frame->height())};
}

}  // namespace

gui::GObject* GameingCtrl::E() const {
  return binding()->m_panel->m_Img_E;
}

void GameingCtrl::Init() {
  auto* p = binding()->m_panel;
  movement.moveXY = {};
  run = TrainingRun{};
  if (p->m_Pb_Time) {
    p->m_Pb_Time->SetMax(TrainingRun::timeMax);
    p->m_Pb_Time->SetValue(TrainingRun::timeMax);
  }
  ui::ChildCtrl::Init();
  GH.Add([this](input::GestureState state) {
    const std::int32_t answer = AnswerOf(state);
    // After the end a late swipe must not reach the run.
    if (answer != kIgnored && !Ended()) run.CheckVisionTest(answer);
  });
  ArrowsAnswerAsSwipes([this] { return !Ended(); });
  // The E is placed by its centre, starting where the layout put it.
  if (p->m_Img_E && !p->m_Img_E->pivotAsAnchor()) {
    auto* e = p->m_Img_E;
    // Works out where the pivot point lies: x 100, width 80 and pivot 0.5 give 140. Once the pivot
    // is the anchor, x and y mean that point and not the corner, so the old values would move the
    // E. The check above keeps a second Init from shifting it again.
    const double x = e->x() + e->width() * e->pivotX(), y = e->y() + e->height() * e->pivotY();
    e->SetPivot(0.5, 0.5, true);
    e->SetXY(x, y);
  }
  // The callbacks live in run, so they are set after it is replaced above and before Start can use
  // them.
  run.onShow = [this] { Show(); };
  run.onStage = [this] { NextStage(); };
  run.onOver = [this] { GameOver(); };
  run.Start();
  StartClock();
}

void GameingCtrl::StartClock() {
  // The stage clock under the shell's name, so that every close stops it.
  StopTick();
  StartTask(kTimerTask, [](GameingCtrl* self) -> engine::Task {
    while (!self->run.over) {
      co_await engine::Seconds(1);
      if (self->run.TimeLess()) {
        auto* p = self->binding()->m_panel;
        p->m_Text_Time->SetText(MinutesSeconds(self->run.time));
        p->m_Pb_Time->SetValue(self->run.time);
      }
    }
  }(this));
}

void GameingCtrl::UpdateMoveMaxPos() {
  auto* p = binding()->m_panel;
  // Uses the E's current width, so it must run after Show has set the size.
  movement.bounds = MoveBounds(FrameOf(p->m_Gr_Frame), static_cast<float>(p->m_Img_E->width()));
}

void GameingCtrl::Show() {
  auto* p = binding()->m_panel;
  auto* e = p->m_Img_E;
  const float side = TrainingESide(run.testVision);
  e->SetSize(side, side);
  if (run.stage == 1 && p->m_Gr_Frame) {
    const Vec2 at = RandomPlace(MoveBounds(FrameOf(p->m_Gr_Frame), side));
    e->SetXY(at.x, at.y);
  }
  // Drawn turned at its size in screen pixels and copied to the window as it is; the loader
  // stays upright and records the turn it shows.
  const double angle = acuity::E::angle[static_cast<std::size_t>(run.testAngle)];
  e->SetRotation(0);
  e->SetPictureRotation(angle);
  e->SetPicture(TrainingEPicture(run.testVision, angle));
  if (run.stage == 2) {
    // Bounds come first, because the E's size may have changed since the last one.
    UpdateMoveMaxPos();
    const Vec2 at =
        movement.ImgMoveAction({static_cast<float>(e->x()), static_cast<float>(e->y())}, true);
    e->SetXY(at.x, at.y);
  }
}

void GameingCtrl::NextStage() {
  auto* p = binding()->m_panel;
  if (p->m_level) p->m_level->SetSelectedIndex(run.stage);
  // The stage shown from 1: the first stage is "第1阶段".
  if (p->m_Text_Level) p->m_Text_Level->SetVar("level", std::to_string(run.stage + 1))->FlushVars();
}

void GameingCtrl::Update() {
  if (!Ended()) GestureOnClick(false);
}

void GameingCtrl::LateUpdate() {
  // Stages 0 and 1 leave the E where Show put it.
  if (run.stage != 2 || run.over || Ended()) return;
  gui::GObject* e = E();
  if (!e) return;
  const Vec2 at = movement.Step({static_cast<float>(e->x()), static_cast<float>(e->y())});
  e->SetXY(at.x, at.y);
}

void GameingCtrl::OpenResult(ui::ParentCtrl* parent, std::int32_t result) {
  GameOverCtrl::Instantiate(parent, result);
}

}  // namespace training::Training
