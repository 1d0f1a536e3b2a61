/*
 * Connects the rules in PostponeRun to the panel: swipes, arrows and the can't-see button go into
 * the run, and its callbacks draw the next E, play the feedback clip and open the result screen. A
 * one-second task drives the clock, while LateUpdate moves the gliding E of variant 2 frame by
 * frame. `asking_` is shared by all of these inputs and holds answers and movement while the quit
 * dialog is open. The result screen later calls back into InitAgain, RunBack or RunBack2.
 */
#include "training/PostponeCtrl.h"

#include <algorithm>
#include <cstdio>

#include "acuity/E.h"
#include "engine/Task.h"
#include "gui/GMovieClip.h"
#include "gui/GTween.h"
#include "training/PostponeGameOverCtrl.h"
#include "training/TrainingE.h"
#include "video/Dispatch.h"
#include "video/Help2Child.h"
#include "video/Tips.h"

namespace training {
namespace {

// The dispatcher opens this training for plan items of the three Postpone types.
[[maybe_unused]] const bool kOpens = [] {
  video::Help2Child::SetOpener(video::Opens::Postpone,
                               [](ui::ParentCtrl* p, std::vector<video::VideoInfo> queue) {
                                 PostponeCtrl::Instantiate(p, std::move(queue));
                               });
  return true;
}();

// Negative seconds read as 00:00; 125 gives 02:05.
std::string MinutesSeconds(std::int32_t seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", std::max(0, seconds) / 60,
                std::max(0, seconds) % 60);
  return text;
}

}  // namespace

PostponeCtrl::PostponeCtrl(std::vector<video::VideoInfo> info) : videoInfo(std::move(info)) {
  // An empty plan plays variant 0. A negative variant is raised to 0 as well, because PostponeRun
  // throws on one.
  const int variant = videoInfo.empty() ? 0 : video::PostponeVariantOf(videoInfo.front().type);
  run = PostponeRun(std::max(0, variant));
}

gui::GObject* PostponeCtrl::E() const {
  return binding()->m_panel->m_Img_E;
}

void PostponeCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  AddOnClick(binding()->m_panel->m_Btn_CantSee, [this](gui::EventContext&) {
    if (!asking_) run.CheckVisionTest(-1);
  });
}

// Prepares the panel, the inputs and the run's callbacks, and starts the run last. It also serves
// restarts, so each step has to bear being repeated.
void PostponeCtrl::Init() {
  auto* p = binding()->m_panel;
  movement.moveXY = {};
  if (p->m_Pb_Time) {
    p->m_Pb_Time->SetMax(PostponeRun::timeMax);
    p->m_Pb_Time->SetValue(PostponeRun::timeMax);
  }
  if (p->m_Text_Time) p->m_Text_Time->SetText(MinutesSeconds(PostponeRun::timeMax));
  ui::ChildCtrl::Init();
  if (p->m_type) p->m_type->SetSelectedIndex(run.variant);
  GH.Add([this](input::GestureState state) {
    const std::int32_t answer = AnswerOf(state);
    // Ignored gestures must not reach the run, which would count them as wrong answers.
    if (answer != kIgnored && !asking_) run.CheckVisionTest(answer);
  });
  ArrowsAnswerAsSwipes([this] { return !asking_; });
  // The callbacks have to be set before run.Start(), which shows the first E at once through
  // onShow.
  run.onShow = [this] { Show(); };
  run.onAnswer = [this](bool right) { Feedback(right); };
  run.onOver = [this] { GameOver(); };
  // The E is placed by its centre, starting where the layout put it.
  if (p->m_Img_E && !p->m_Img_E->pivotAsAnchor()) {
    // With the pivot as anchor, x and y mean the centre, so half the size is added to keep the
    // picture in place: x 40 with width 100 becomes 90. On a restart the pivot is already set and
    // the shift is skipped.
    auto* e = p->m_Img_E;
    e->SetPivot(0.5, 0.5, true);
    e->SetXY(e->x() + e->width() / 2, e->y() + e->height() / 2);
  }
  // The bounds must be ready before the run starts, since showing the first E of variant 2 already
  // picks targets on them.
  UpdateMoveMaxPos();
  run.Start();
  StartClock();
}

void PostponeCtrl::InitAgain() {
  // Running the set-up again would hook the close button up a second time (two dialogs from
  // one tap): every listener goes first and the buttons are added once more.
  ClearAllListen();
  StopTick();
  StopPulse();
  AddBtn();
  Init();
}

void PostponeCtrl::UpdateMoveMaxPos() {
  auto* p = binding()->m_panel;
  const gui::GObject* frame = p->m_Gr_Frame;
  // Uses the whole E component's width, not the icon's drawn size, so the gliding E stays inside
  // the frame at full scale.
  movement.bounds =
      MoveBounds({static_cast<float>(frame->x()), static_cast<float>(frame->y()),
                  static_cast<float>(frame->width()), static_cast<float>(frame->height())},
                 static_cast<float>(p->m_Img_E->width()));
}

void PostponeCtrl::StartClock() {
  // The training's own clock under the shell's name, so that every close stops it.
  StopTick();
  StartTask(kTimerTask, [](PostponeCtrl* self) -> engine::Task {
    while (!self->run.over) {
      co_await engine::Seconds(1);
      // False comes on the step that ends the run, after onOver has already opened the result
      // screen, so the labels are left alone then.
      if (self->run.TimeLess()) {
        auto* p = self->binding()->m_panel;
        if (p->m_Text_Time) p->m_Text_Time->SetText(MinutesSeconds(self->run.time));
        if (p->m_Pb_Time) p->m_Pb_Time->SetValue(self->run.time);
      }
    }
  }(this));
}

void PostponeCtrl::StopPulse() {
  // The address of `movement` serves as the tween's target key; Show sets the same one.
  gui::GTween::Kill(&movement);
}

void PostponeCtrl::Show() {
  auto* p = binding()->m_panel;
  if (p->m_Text_Tips)
    p->m_Text_Tips->SetVar("success", std::to_string(run.fraction))
        ->SetVar("error", std::to_string(run.error))
        ->FlushVars();
  auto* e = p->m_Img_E;
  e->SetRotation(acuity::E::angle[static_cast<std::size_t>(run.testAngle)]);
  const float side = TrainingESide(run.shownSize);
  if (e->m_icon) {
    e->m_icon->SetSize(side, side);
    // Centres the resized icon in the E, whose own size stays: an icon of 80 in an E of 200 sits
    // at 60.
    e->m_icon->SetXY((e->width() - side) / 2, (e->height() - side) / 2);
  }
  if (run.variant == 2) {
    // Each new E starts its own endless pulse, so the old one goes first; otherwise two tweens
    // would set the scale against each other.
    StopPulse();
    e->SetScale(0, 0);
    std::weak_ptr<gui::GObject> held = e->weak_from_this();
    gui::GTween::To(0, 1, 10)
        ->SetEase(gui::EaseType::QuadInOut)
        ->SetRepeat(-1, true)
        ->SetTarget(&movement)
        ->OnUpdate([held](gui::GTweener& t) {
          if (auto o = held.lock()) o->SetScale(t.value(), t.value());
        });
    // The jump also sets the velocity toward a second edge, which LateUpdate then applies each
    // frame.
    const Vec2 at =
        movement.ImgMoveAction({static_cast<float>(e->x()), static_cast<float>(e->y())}, true);
    e->SetXY(at.x, at.y);
  } else if (run.variant == 1) {
    const gui::GObject* frame = p->m_Gr_Frame;
    // Variant 1 draws the icon at a random size, so the bounds are worked out anew from that size:
    // a small E can come closer to the frame's edge than a large one.
    const Bounds place =
        MoveBounds({static_cast<float>(frame->x()), static_cast<float>(frame->y()),
                    static_cast<float>(frame->width()), static_cast<float>(frame->height())},
                   side);
    const Vec2 at = RandomPlace(place);
    e->SetXY(at.x, at.y);
  }
}

void PostponeCtrl::Feedback(bool right) {
  auto* p = binding()->m_panel;
  gui::GMovieClip* clip = right ? p->m_Img_E->m_anim_yes : p->m_Img_E->m_anim_no;
  engine::Log::Info(right ? "正确" : "错误");
  if (!clip) return;
  // Once from its second frame to its end, then resting on the empty first frame.
  clip->SetPlaySettings(1, -1, 1, 0);
  clip->SetPlaying(true);
}

void PostponeCtrl::Update() {
  if (!asking_) GestureOnClick(false);
}

void PostponeCtrl::LateUpdate() {
  if (run.variant != 2 || run.over || asking_) return;
  gui::GObject* e = E();
  if (!e) return;
  const Vec2 at = movement.Step({static_cast<float>(e->x()), static_cast<float>(e->y())});
  e->SetXY(at.x, at.y);
}

void PostponeCtrl::GameOver() {
  StopPulse();
  StopTick();
  const int page = run.variant;
  // Passes on this screen's own host, so that the next plan item can open there after both screens
  // have closed.
  PostponeGameOverCtrl::Instantiate(this, run.Result(), page, videoInfo, upper.get());
}

void PostponeCtrl::RunBack() {
  StopPulse();
  StopTick();
  Close(true);
}

void PostponeCtrl::RunBack2() {
  StopPulse();
  StopTick();
  Close(false);
}

// Asks before quitting, and a second call while the dialog is open does nothing. The clock stops
// but run.time is kept, so staying goes on from the same second count with a fresh one-second
// wait.
void PostponeCtrl::Back() {
  if (asking_) return;
  asking_ = true;
  StopTick();
  video::Tips::Instantiate(this, [this](bool quit) {
    asking_ = false;
    if (quit) {
      RunBack();
    } else {
      StartClock();
    }
  });
}

void PostponeCtrl::Close(bool b) {
  // Covers closes that don't come through RunBack or RunBack2.
  StopPulse();
  GamePlay::Close(b);
}

}  // namespace training
