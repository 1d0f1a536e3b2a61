/*
 * Plays keyframe timelines on a component and its children. Play resolves the targets and starts a
 * pass; AdvanceAll then feeds frame time to each playing transition's Advance, which uses up the
 * delay, applies the items that are due and begins further passes or finishes. An item's `applied`
 * flag keeps it from running again within a pass, so StartPass must clear the flags before the
 * timeline is applied from its start.
 */
#include "gui/Transition.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Log.h"
#include "gui/GComponent.h"
#include "gui/GMovieClip.h"
#include "gui/GRoot.h"
#include "gui/UIPackage.h"

namespace gui {

namespace {
constexpr double kEps = 1e-6;
// Never deleted, so a transition destroyed while the program exits can still remove itself from
// the list.
std::vector<Transition*>& All() {
  static auto* all = new std::vector<Transition*>();
  return *all;
}

double Lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

Color LerpColor(Color a, Color b, double t) {
  Color out = 0;
  // Each byte is blended apart so none carries into its neighbour: 0x00 to 0xFF at 0.5 gives
  // 127.5, rounded to 0x80.
  for (int shift = 0; shift < 32; shift += 8) {
    double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= static_cast<Color>(std::lround(Lerp(ca, cb, t))) << shift;
  }
  return out;
}
}  // namespace

Transition::Transition(GComponent* owner, TransitionDesc desc)
    : owner_(owner), desc_(std::move(desc)) {
  length_ = desc_.Length();
  for (const TransitionItemDesc& d : desc_.items) items_.push_back({d, {}, false});
  All().push_back(this);
}

Transition::~Transition() {
  auto& all = All();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Transition::AdvanceAll(double dt) {
  std::vector<Transition*> snapshot = All();
  // Callbacks run here may create or destroy transitions, so the loop walks a copy and looks each
  // pointer up in the live list before using it. One created meanwhile waits for the next call.
  for (Transition* t : snapshot) {
    auto& all = All();
    if (std::find(all.begin(), all.end(), t) != all.end() && t->playing_) t->Advance(dt);
  }
}

void Transition::ResolveTargets() {
  if (resolved_) return;
  resolved_ = true;
  for (Item& item : items_) {
    GObject* target = item.desc.target.empty() ? owner_ : owner_->GetChild(item.desc.target);
    if (!target) {
      engine::Log::Error("UI: transition \"" + desc_.name + "\" of \"" + owner_->itemName() +
                         "\" names a missing child \"" + item.desc.target + "\"");
      // The item keeps an empty target and is skipped when applied. Targets are resolved once, so
      // a child added later is not picked up.
      continue;
    }
    item.target = target->weak_from_this();
  }
}

void Transition::Play(int times, double delay, std::function<void()> onComplete) {
  ResolveTargets();
  playing_ = true;
  paused_ = false;
  // Zero counts as one pass; a negative count is never decremented, so it repeats until stopped.
  remaining_ = times == 0 ? 1 : times;
  delay_ = std::max(0.0, delay);
  passTime_ = 0;
  onComplete_ = std::move(onComplete);
  if (delay_ <= 0) {
    StartPass();
    ApplyUpTo(0);
  }
}

void Transition::Stop(bool setToComplete, bool processCallback) {
  if (!playing_) return;
  if (setToComplete) {
    // Still in the delay, the flags may be left from an earlier play and would make the items be
    // skipped.
    if (delay_ > 0) StartPass();
    ApplyUpTo(length_);
  }
  delay_ = 0;
  Finish(processCallback);
}

void Transition::Finish(bool callback) {
  playing_ = false;
  paused_ = false;
  // Moved out first, so the callback may call Play with a new onComplete without losing it. No
  // member is touched after the call.
  auto cb = std::move(onComplete_);
  onComplete_ = nullptr;
  if (callback && cb) cb();
}

void Transition::Advance(double dt) {
  if (!playing_ || paused_) return;
  if (delay_ > 0) {
    if (dt < delay_ - kEps) {
      delay_ -= dt;
      return;
    }
    // Time beyond the delay goes into the pass: 0.1 left and a step of 0.25 start it at 0.15.
    dt = std::max(0.0, dt - delay_);
    delay_ = 0;
    StartPass();
    ApplyUpTo(0);
  }
  passTime_ += dt;
  while (playing_) {
    if (passTime_ + kEps < length_) {
      ApplyUpTo(passTime_);
      return;
    }
    // The excess carries over: an endless 1 s transition at 2.5 s ends two passes and stands at
    // 0.5 in the third.
    double over = passTime_ - length_;
    ApplyUpTo(length_);
    if (remaining_ > 0 && --remaining_ == 0) {
      Finish(true);
      return;
    }
    if (length_ <= kEps) return;  // an endless transition of no length waits for the next frame
    StartPass();
    passTime_ = std::max(0.0, over);
    ApplyUpTo(0);
    if (passTime_ < kEps) return;
  }
}

void Transition::StartPass() {
  for (Item& i : items_) i.applied = false;
}

void Transition::ApplyUpTo(double t) {
  for (Item& item : items_) {
    if (item.applied || t + kEps < item.desc.time) continue;
    ApplyItem(item, t);
  }
}

void Transition::ApplyItem(Item& item, double t) {
  std::shared_ptr<GObject> target = item.target.lock();
  const TransitionItemDesc& d = item.desc;
  double f = 1;
  if (d.hasTween) f = std::clamp((t - d.time) / d.duration, 0.0, 1.0);
  // Marked even when the target is gone, so the item counts as done for this pass.
  if (!d.hasTween || f >= 1 - kEps) {
    f = 1;
    item.applied = true;
  }
  if (!target || target->IsDisposed()) return;
  double e = d.hasTween ? Ease(d.ease, f) : 1;
  const ActionValue& a = d.value;
  const ActionValue& b = d.hasTween ? d.end : d.value;
  switch (d.type) {
    // Keyframes are authored for the package's size: they follow the relations as the target did.
    case ActionType::XY: {
      const Vec2 shift = target->relationMove();
      target->SetXY(Lerp(a.vec.x, b.vec.x, e) + shift.x, Lerp(a.vec.y, b.vec.y, e) + shift.y);
      break;
    }
    case ActionType::Size: {
      const Vec2 grown = target->relationGrow();
      target->SetSize(std::max(0.0, Lerp(a.vec.x, b.vec.x, e) + grown.x),
                      std::max(0.0, Lerp(a.vec.y, b.vec.y, e) + grown.y));
      break;
    }
    case ActionType::Scale:
      if (f < 1)
        target->SetScaleOnTheWay(Lerp(a.vec.x, b.vec.x, e), Lerp(a.vec.y, b.vec.y, e), b.vec.x,
                                 b.vec.y);
      else
        target->SetScale(Lerp(a.vec.x, b.vec.x, e), Lerp(a.vec.y, b.vec.y, e));
      break;
    case ActionType::Alpha:
      target->SetAlpha(Lerp(a.number, b.number, e));
      break;
    case ActionType::Rotation:
      target->SetRotation(Lerp(a.number, b.number, e));
      break;
    case ActionType::Visible:
      target->SetVisible(a.flag);
      break;
    case ActionType::Color:
      target->SetColor(LerpColor(a.color, b.color, e));
      break;
    case ActionType::Frame:
      if (auto* mc = dynamic_cast<GMovieClip*>(target.get())) mc->SetFrame(a.frame);
      break;
    case ActionType::Sound: {
      // The sound's name is looked up in the package of the transition's owner, not the target's.
      const PackageItem* owner = owner_->packageItem();
      PackageItem* sound = owner && owner->owner ? owner->owner->GetItemByName(a.name) : nullptr;
      GRoot* root = owner_->root() ? owner_->root() : GRoot::inst();
      if (sound && root) root->PlaySound(*sound);
      break;
    }
    case ActionType::Transition:
      if (auto* comp = dynamic_cast<GComponent*>(target.get()))
        if (Transition* nested = comp->GetTransition(a.name); nested && nested != this)
          nested->Play();
      break;
  }
}

}  // namespace gui
