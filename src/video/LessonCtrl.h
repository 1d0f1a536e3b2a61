// The family of the six guided lessons "Video0" to "Video5": each plays a fixed chain of its
// panel's transitions with one narration, records the lesson when the chain reaches its finish,
// shows the skip button with its countdown and leaves (alone, or handing the rest of the play
// queue to the dispatcher). The lessons differ only in their view, narration and chain.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "gui/GComponent.h"
#include "gui/Transition.h"
#include "ui/AudioHelper.h"
#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "ui/VideoBinder.h"
#include "video/VideoInfo.h"

namespace video {

// One step of a chain: play `transition` `times` times in a row, the first `delay` seconds after
// the step starts. With `page` > 0 the panel's `type` and the view's `bg` controllers show that
// page first; `alongside` starts with the step and runs on its own.
struct LessonStep {
  const char* transition;
  int times = 1;
  double delay = 0;
  int page = 0;
  const char* alongside = nullptr;
};

// What the lessons share, outside the typed base.
class LessonRules {
 public:
  static constexpr const char* kLastItem = "训练完成,点击退出.";
  // The skip button's text for a queue: the finish text alone, else the next item's title.
  static void SetSkipText(gui::GTextField* title2, const std::vector<VideoInfo>& queue);
  // Records the lesson (the queue's first item) for the current vision user today.
  static void Record(const std::vector<VideoInfo>& queue);
  // Hands the queue's rest to the dispatcher over `parent`.
  static void HandOn(ui::ParentCtrl* parent, const std::vector<VideoInfo>& queue);
  // The confirmation before leaving; `answer` gets true for leaving.
  static void AskToLeave(ui::ParentCtrl* lesson, std::function<void(bool)> answer);
};

template <class Self, class View>
class LessonCtrl : public ui::Panel<Self, View> {
  using Base = ui::Panel<Self, View>;

 public:
  explicit LessonCtrl(std::vector<VideoInfo> queue) : config(std::move(queue)) {}

  // The play queue; its first item is this lesson.
  std::vector<VideoInfo> config;
  // The transition that carries the chain now.
  gui::Transition* nowPlayTr = nullptr;
  bool isHide = false;
  // The step the chain is at (the finish is steps().size()).
  std::size_t step() const { return step_; }

  void AddBtn() override {
    Base::AddBtn();
    auto* p = this->binding()->m_panel;
    this->AddOnClick(p, [this](gui::EventContext&) { Panel(); });
    this->AddOnClick(p->m_Btn_Skip, [this](gui::EventContext&) { Btn_Skip(); });
  }

  void Init() override {
    Base::Init();
    ui::AudioHelper::PlayBGM(std::string("ui://Video/") + Self::kNarration, false);
    auto* p = this->binding()->m_panel;
    p->m_Btn_Skip->SetVisible(false);
    RunStep(0);
    this->Invoke(1, [this] { Hide(); });
    LessonRules::SetSkipText(p->m_Btn_Skip->m_title2, config);
  }

  void Panel() {
    if (isHide) Show();
  }
  void Show() {
    auto* p = this->binding()->m_panel;
    p->m_Hide->Stop();
    p->m_Show->Play();
    isHide = false;
  }
  void Hide() {
    this->binding()->m_panel->m_Hide->Play();
    isHide = true;
  }

  void Btn_Skip() {
    if (config.size() < 2) {
      ui::AudioHelper::StopBGM();
      this->AnimClose(true);
      return;
    }
    ui::ParentCtrl* parent = this->upper.get();
    auto queue = config;
    this->Close(false);
    LessonRules::HandOn(parent, queue);
  }

  void Back() override {
    if (nowPlayTr) nowPlayTr->Pause();
    ui::AudioHelper::PauseBGM(true);
    auto alive = this->Lifetime();
    LessonRules::AskToLeave(this, [this, alive](bool leave) {
      if (alive.expired()) return;
      if (leave) {
        ui::AudioHelper::StopBGM();
        this->AnimClose(true);
      } else {
        ui::AudioHelper::PauseBGM(false);
        if (nowPlayTr) nowPlayTr->Resume();
      }
    });
  }

 private:
  void RunStep(std::size_t index) {
    step_ = index;
    const auto& steps = Self::Steps();
    auto* p = this->binding()->m_panel;
    if (index >= steps.size()) {
      Finish();
      return;
    }
    const LessonStep& s = steps[index];
    if (s.page > 0) static_cast<Self*>(this)->SelectPage(s.page);
    if (s.alongside) {
      if (gui::Transition* t = p->GetTransition(s.alongside)) t->Play();
    }
    gui::Transition* t = p->GetTransition(s.transition);
    if (!t) {
      engine::Log::Error(std::string(Self::kPanel.component) + ": no transition " + s.transition);
      RunStep(index + 1);
      return;
    }
    nowPlayTr = t;
    auto alive = this->Lifetime();
    t->Play(s.times, s.delay, [this, alive, index] {
      if (!alive.expired() && step_ == index) RunStep(index + 1);
    });
  }

  void Finish() {
    auto* skip = this->binding()->m_panel->m_Btn_Skip;
    skip->SetVisible(true);
    LessonRules::Record(config);
    nowPlayTr = skip->m_time;
    auto alive = this->Lifetime();
    skip->m_time->Play(1, 0, [this, alive] {
      if (!alive.expired()) Btn_Skip();
    });
  }

  std::size_t step_ = 0;
};

}  // namespace video
