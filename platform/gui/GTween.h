// Value tweens with eases, repeat/yoyo, callbacks, a target and kill-by-target. Tweens advance
// with GRoot::Advance (or GTween::Update in code that has no root).
#pragma once

#include <functional>
#include <memory>

#include "gui/Types.h"

namespace gui {

// Owned by the registry (GTween); code that must know whether a tween still exists keeps a
// weak_from_this() of it rather than the pointer.
class GTweener : public std::enable_shared_from_this<GTweener> {
 public:
  GTweener* SetEase(EaseType ease) {
    ease_ = ease;
    return this;
  }
  GTweener* SetDelay(double seconds) {
    delay_ = seconds;
    return this;
  }
  GTweener* SetDuration(double seconds) {
    duration_ = seconds;
    return this;
  }
  // repeat: extra passes (-1 = forever); yoyo: every other pass runs backwards.
  GTweener* SetRepeat(int repeat, bool yoyo = false) {
    repeat_ = repeat;
    yoyo_ = yoyo;
    return this;
  }
  GTweener* SetTarget(const void* target) {
    target_ = target;
    return this;
  }
  GTweener* SetTimeScale(double s) {
    timeScale_ = s;
    return this;
  }
  GTweener* OnUpdate(std::function<void(GTweener&)> fn) {
    onUpdate_ = std::move(fn);
    return this;
  }
  GTweener* OnComplete(std::function<void(GTweener&)> fn) {
    onComplete_ = std::move(fn);
    return this;
  }
  GTweener* OnComplete(std::function<void()> fn) {
    onComplete_ = [f = std::move(fn)](GTweener&) { f(); };
    return this;
  }

  const void* target() const { return target_; }
  // The current value (x for one-number tweens).
  double value() const { return value_.x; }
  Vec2 value2() const { return value_; }
  Vec2 startValue() const { return from_; }
  Vec2 endValue() const { return to_; }
  double normalizedTime() const { return ratio_; }
  bool completed() const { return done_; }
  bool killed() const { return killed_; }
  // Stops the tween; `complete` first sets the end value and runs the completion callback.
  void Kill(bool complete = false);

 private:
  friend class GTween;
  void Update(double dt);
  Vec2 from_, to_, value_;
  double duration_ = 0, delay_ = 0, elapsed_ = 0, timeScale_ = 1, ratio_ = 0;
  int repeat_ = 0;
  bool yoyo_ = false;
  EaseType ease_ = EaseType::QuadOut;
  const void* target_ = nullptr;
  std::function<void(GTweener&)> onUpdate_, onComplete_;
  bool done_ = false, killed_ = false, started_ = false;
};

class GTween {
 public:
  // The tweener lives until it completes or is killed (freed by the next Update, or at once by
  // KillAll); do not keep the pointer beyond that.
  static GTweener* To(double from, double to, double duration);
  static GTweener* To(Vec2 from, Vec2 to, double duration);
  static GTweener* DelayedCall(double delay);
  static bool IsTweening(const void* target);
  // Kills every tween of the target; `complete` runs them to their end first.
  static void Kill(const void* target, bool complete = false);
  static GTweener* GetTween(const void* target);
  static void Update(double dt);
  // How many times Update has run: one animation step a frame.
  static unsigned long long Steps();
  static void KillAll();
  static int Count();
};

}  // namespace gui
