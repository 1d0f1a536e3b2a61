/*
 * Runs value tweens from one process-wide list. To and DelayedCall append a tween, and each
 * GTween::Update steps those present at its start, then drops the finished and killed ones.
 * Killing one tween only marks it, so its object stays in the list until that sweep, while KillAll
 * empties the list at once.
 */
#include "gui/GTween.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace gui {

namespace {
constexpr double kEps = 1e-9;
// Registries live until the process ends (never destroyed), so objects released during static
// destruction can still unregister from them.
std::vector<std::shared_ptr<GTweener>>& Active() {
  static auto* active = new std::vector<std::shared_ptr<GTweener>>();
  return *active;
}
unsigned long long gSteps = 0;
GTweener* Make(double duration) {
  auto t = std::make_shared<GTweener>();
  GTweener* p = t.get();
  p->SetDuration(duration);
  Active().push_back(std::move(t));
  return p;
}
}  // namespace

void GTweener::Kill(bool complete) {
  if (killed_) return;
  if (complete && !done_) {
    // An odd repeat count with yoyo ends on a backward pass, so the final value is from_: one
    // repeat goes out and back.
    bool reversed = yoyo_ && repeat_ > 0 && repeat_ % 2 == 1;
    ratio_ = reversed ? 0 : 1;
    value_ = reversed ? from_ : to_;
    done_ = true;
    if (onUpdate_) onUpdate_(*this);
    if (onComplete_) onComplete_(*this);
  }
  killed_ = true;
}

void GTweener::Update(double dt) {
  if (killed_ || done_) return;
  dt *= timeScale_;
  if (delay_ > 0) {
    if (dt < delay_) {
      delay_ -= dt;
      return;
    }
    // Time left over after the delay counts towards the tween: a delay of 0.1 and a step of 0.25
    // leave 0.15.
    dt -= delay_;
    delay_ = 0;
  }
  elapsed_ += dt;
  bool finished = false;
  double t = 1;
  bool reversed = false;
  // Without a duration the tween jumps to its end on the first step after the delay, which is how
  // DelayedCall works.
  if (duration_ <= 0) {
    finished = true;
  } else {
    double total = repeat_ < 0 ? 0 : duration_ * (repeat_ + 1);
    // The epsilon keeps rounding in the summed steps from costing an extra frame.
    if (repeat_ >= 0 && elapsed_ + kEps >= total) {
      finished = true;
      reversed = yoyo_ && repeat_ % 2 == 1;
      t = 1;
    } else {
      // With a duration of 2 and 5 elapsed, two passes are complete and t is 0.5 of the third.
      double pass = std::floor(elapsed_ / duration_);
      t = (elapsed_ - pass * duration_) / duration_;
      reversed = yoyo_ && static_cast<long long>(pass) % 2 == 1;
    }
  }
  double e = Ease(ease_, t);
  // Feeding 1 - t to the ease makes the way back retrace the same curve.
  if (reversed) e = Ease(ease_, 1 - t);
  ratio_ = e;
  value_ = {from_.x + (to_.x - from_.x) * e, from_.y + (to_.y - from_.y) * e};
  // Set before the callbacks, so they see completed() as true. An onUpdate that kills the tween
  // suppresses onComplete.
  if (finished) done_ = true;
  if (onUpdate_) onUpdate_(*this);
  if (finished && onComplete_ && !killed_) onComplete_(*this);
}

GTweener* GTween::To(double from, double to, double duration) {
  GTweener* t = Make(duration);
  t->from_ = {from, 0};
  t->to_ = {to, 0};
  t->value_ = t->from_;
  return t;
}

GTweener* GTween::To(Vec2 from, Vec2 to, double duration) {
  GTweener* t = Make(duration);
  t->from_ = from;
  t->to_ = to;
  t->value_ = from;
  return t;
}

GTweener* GTween::DelayedCall(double delay) {
  GTweener* t = To(0, 1, 0);
  t->SetDelay(delay);
  return t;
}

bool GTween::IsTweening(const void* target) {
  return GetTween(target) != nullptr;
}

GTweener* GTween::GetTween(const void* target) {
  for (auto& t : Active())
    if (t->target_ == target && target && !t->killed_ && !t->done_) return t.get();
  return nullptr;
}

void GTween::Kill(const void* target, bool complete) {
  if (!target) return;
  // The count is taken up front because completion callbacks may append tweens, and those are left
  // running even if they have the same target.
  size_t n = Active().size();
  for (size_t i = 0; i < n && i < Active().size(); ++i)
    if (Active()[i]->target_ == target) Active()[i]->Kill(complete);
}

unsigned long long GTween::Steps() {
  return gSteps;
}

void GTween::Update(double dt) {
  ++gSteps;
  auto& active = Active();
  size_t n = active.size();  // tweens added by callbacks start next frame
  for (size_t i = 0; i < n && i < active.size(); ++i) active[i]->Update(dt);
  active.erase(
      std::remove_if(active.begin(), active.end(),
                     [](const std::shared_ptr<GTweener>& t) { return t->killed_ || t->done_; }),
      active.end());
}

void GTween::KillAll() {
  // Marks each tween first so that code still holding a shared reference sees it as killed; no
  // callbacks run.
  for (auto& t : Active()) t->killed_ = true;
  Active().clear();
}

int GTween::Count() {
  int n = 0;
  for (auto& t : Active())
    if (!t->killed_ && !t->done_) ++n;
  return n;
}

}  // namespace gui
