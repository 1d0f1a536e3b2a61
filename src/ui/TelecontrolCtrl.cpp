/*
 * Opens and closes a screen's view around an input lock. Init resets the flags, the gesture
 * handlers and leftover tweens, then starts the animations animType asks for, while a call delayed
 * by kOpenSeconds lifts the lock and hooks up the close button. AnimClose goes the other way: it
 * locks input, plays the closing tweens and calls Close at once or after kCloseSeconds. The tweens
 * carry the controller as their target, so CleanAnim can stop them together. The blur effect is a
 * single shared object that both the opening and the blur tween write to.
 */
#include "ui/TelecontrolCtrl.h"

#include <functional>
#include <string>

#include "engine/BlurEffect.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "gui/GComponent.h"
#include "gui/GTween.h"
#include "ui/Config.h"

namespace ui {
namespace {

// Tween steps hold the object weakly: a view closed by someone else mid-animation is left alone.
// Its texts and pictures are drawn as made at the `rest` scale meanwhile (made once).
std::function<void(gui::GTweener&)> ScaleSetter(gui::GObject* object, double rest) {
  return [weak = object->weak_from_this(), rest](gui::GTweener& t) {
    if (auto o = weak.lock()) o->SetScaleOnTheWay(t.value(), t.value(), rest, rest);
  };
}

std::function<void(gui::GTweener&)> AlphaSetter(gui::GObject* object) {
  return [weak = object->weak_from_this()](gui::GTweener& t) {
    if (auto o = weak.lock()) o->SetAlpha(t.value());
  };
}

}  // namespace

void TelecontrolCtrl::Close() {
  // Focus and tweens are ended before the base class closes, while m_panel has not yet been
  // cleared.
  remoteFocus.Close();
  CleanAnim();
  buttonSelfControl = false;
  ParentCtrl::Close();
  m_panel = nullptr;  // it goes with the view
}

void TelecontrolCtrl::Init() {
  m_panel = nullptr;
  if (view_) {
    // The cast also yields null when "panel" exists but is not a component, so both cases log the
    // same error and the screen opens without size animation or close button.
    m_panel = dynamic_cast<gui::GComponent*>(view_->GetChild("panel"));
    if (!m_panel) engine::Log::Error(ctrlName + ": the view has no component named \"panel\"");
  }
  btnSwitch = false;
  buttonSelfControl = false;
  buttonPubControl = true;
  GH.Clear();
  // A reopened controller may still have tweens from its last run; they are killed before new ones
  // write to the same blur and view.
  CleanAnim();
  ParentCtrl::Init();
  remoteFocus.Close();
  // Any earlier key filter is dropped here, which is why ArrowsAnswerAsSwipes has to come after
  // this set-up.
  remoteFocus.keyFilter = nullptr;
  if (Config::IsVRorBox()) {
    gui::GComponent* holder = m_panel ? m_panel : view_.get();
    if (holder) remoteFocus.OpenLive(*holder, [this] { Back(); });
  }

  // The opening lock: input for screens that test buttonSwitch, the blur and the close button
  // wait until the opening animation is over.
  // The panel is held weakly: the view may be closed (and even made anew) before the lock ends.
  std::weak_ptr<gui::GObject> panel;
  if (m_panel) panel = m_panel->weak_from_this();
  Invoke(kOpenSeconds, [this, panel] {
    btnSwitch = true;
    auto& blur = engine::BlurEffect::Main();
    blur.fastFilter = 1;
    blur.radius = 0;
    buttonSelfControl = true;
    auto held = std::dynamic_pointer_cast<gui::GComponent>(panel.lock());
    if (held && !held->IsDisposed()) {
      gui::GObject* close = held->GetChild("btn_close");
      if (close && !close->IsDisposed())
        AddOnClick(close, [this](gui::EventContext& context) { Btn_Close(context); });
    }
  });

  if ((animType & AnimType::allStart) != 0) {
    if ((animType & AnimType::SizeStart) != 0) {
      GaussianBlurReduction();
      if (m_panel) {
        // It grows about its centre.
        m_panel->SetPivot(0.5, 0.5);
        // Scale 0 hides the panel until the tween's first update, which then grows it from 0.7 to
        // 1.
        m_panel->SetScale(0, 0);
        gui::GTween::To(0.7, 1, kOpenSeconds)
            ->SetEase(gui::EaseType::QuadOut)
            ->SetTarget(this)
            ->OnUpdate(ScaleSetter(m_panel, 1));
      }
    }
    if ((animType & AnimType::GaussianBlurStart) != 0) GaussianBlurReduction();
    if ((animType & AnimType::AlphaStart) != 0 && view_) {
      gui::GTween::To(0, 1, kOpenSeconds)
          ->SetEase(gui::EaseType::QuadIn)
          ->SetTarget(this)
          ->OnUpdate(AlphaSetter(view_.get()));
    }
    engine::Log::Info("播放动画 : " + std::to_string(animType));
  } else {
    // With no opening animation there is no tween to bring the blur down, so it is cleared at
    // once. The input lock above still lasts its full time.
    auto& blur = engine::BlurEffect::Main();
    blur.fastFilter = 1;
    blur.radius = 0;
  }
}

void TelecontrolCtrl::SetLight(bool) {}

void TelecontrolCtrl::Back() {
  engine::Log::Warning("返回键未赋值事件或不需要赋值事件 : " + objectName);
}

void TelecontrolCtrl::PlayCloseAnimations() {
  ClearAllListen();
  // Locks input before any closing tween starts; the delayed call in Init is what releases it at
  // the next opening.
  buttonSelfControl = false;
  if ((animType & AnimType::SizeEnd) != 0 && m_panel) {
    m_panel->SetPivot(0.5, 0.5);
    gui::GTween::To(1, 0.8, kCloseSeconds)
        ->SetEase(gui::EaseType::QuadIn)
        ->SetTarget(this)
        ->OnUpdate(ScaleSetter(m_panel, 1));
  }
  if ((animType & AnimType::GaussianBlurEnd) != 0) GaussianBlurReduction();
  if ((animType & AnimType::AlphaEnd) != 0 && view_) {
    gui::GTween::To(1, 0, kCloseSeconds)
        ->SetEase(gui::EaseType::QuadIn)
        ->SetTarget(this)
        ->OnUpdate(AlphaSetter(view_.get()));
  }
  if ((animType & AnimType::ToTopEnd) != 0 && view_ && view_->parent())
    view_->parent()->AddChild(view_);
}

void TelecontrolCtrl::AnimClose(bool b) {
  PlayCloseAnimations();
  if (!b) return;  // stays, locked, until someone closes it
  // The wait is needed only when some closing flag is set; without one there is nothing to watch
  // and the view closes immediately.
  if ((animType & AnimType::allEnd) != 0) {
    Invoke(kCloseSeconds, [this] { Close(); });
  } else {
    Close();
  }
}

void TelecontrolCtrl::CleanAnim() {
  gui::GTween::Kill(this);
}

void TelecontrolCtrl::Btn_Close(gui::EventContext&) {
  Back();
}

void TelecontrolCtrl::GaussianBlurReduction() {
  auto& blur = engine::BlurEffect::Main();
  if (!blur.enabled) return;
  blur.fastFilter = 5;
  // The value falls from 1 to 0 and drives both settings: at 0.5 the radius is 400 and fastFilter
  // is int(0.5 * 4 + 1) = 3; at 0 they are 0 and 1.
  gui::GTween::To(1, 0, kOpenSeconds)
      ->SetEase(gui::EaseType::QuadOut)
      ->SetTarget(this)
      ->OnUpdate([](gui::GTweener& t) {
        auto& b = engine::BlurEffect::Main();
        b.radius = static_cast<float>(t.value()) * kFullBlurRadius;
        b.fastFilter = static_cast<int>(t.value() * 4 + 1);
      })
      ->OnComplete([] { engine::BlurEffect::Main().fastFilter = 1; });
}

void TelecontrolCtrl::ArrowsAnswerAsSwipes(std::function<bool()> when) {
  if (!Config::IsBox()) return;
  remoteFocus.keyFilter = [this, when = std::move(when)](int key) {
    input::GestureState state = input::GestureState::Null;
    switch (key) {
      case input::FocusGrid::kUp:
        state = input::GestureState::Up;
        break;
      case input::FocusGrid::kDown:
        state = input::GestureState::Down;
        break;
      case input::FocusGrid::kRight:
        state = input::GestureState::Right;
        break;
      case input::FocusGrid::kLeft:
        state = input::GestureState::Left;
        break;
      default:
        return false;
    }
    // An empty `when` counts as always true. Returning false leaves the key unanswered by this
    // filter, as for keys that are not arrows.
    if (when && !when()) return false;
    GH.Invoke(state);
    return true;
  };
}

void TelecontrolCtrl::GestureOnClick(bool allD) {
  gesture.GestureOnClick(allD, engine::Runtime::Get().input());
}

}  // namespace ui
