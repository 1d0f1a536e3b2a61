// A timeline of keyframes on a component's children (and the component itself).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/PackageDesc.h"

namespace gui {

class GComponent;
class GObject;

class Transition {
 public:
  Transition(GComponent* owner, TransitionDesc desc);
  ~Transition();

  const std::string& name() const { return desc_.name; }
  // Length of one pass in seconds.
  double totalDuration() const { return length_; }
  const TransitionDesc& desc() const { return desc_; }

  // Plays `times` passes (-1 = forever) after `delay` seconds; onComplete runs once at the end.
  void Play(int times = 1, double delay = 0, std::function<void()> onComplete = {});
  void Play(std::function<void()> onComplete) { Play(1, 0, std::move(onComplete)); }
  // Stops; setToComplete applies the last pass's end state, processCallback runs onComplete.
  void Stop(bool setToComplete = true, bool processCallback = false);
  void SetPaused(bool paused) { paused_ = paused; }
  void Pause() { paused_ = true; }
  void Resume() { paused_ = false; }
  bool playing() const { return playing_; }
  bool paused() const { return paused_; }

  // Advances the timeline; GRoot::Advance calls it for every playing transition.
  void Advance(double dt);

  // Plays every playing transition of every component (in creation order).
  static void AdvanceAll(double dt);

 private:
  struct Item {
    TransitionItemDesc desc;
    std::weak_ptr<GObject> target;
    bool applied = false;
  };
  void ResolveTargets();
  void StartPass();
  void ApplyUpTo(double t);
  void ApplyItem(Item& item, double t);
  void Finish(bool callback);

  GComponent* owner_;
  TransitionDesc desc_;
  std::vector<Item> items_;
  bool resolved_ = false;
  double length_ = 0;
  bool playing_ = false, paused_ = false;
  int remaining_ = 0;
  double delay_ = 0;
  double passTime_ = 0;
  std::function<void()> onComplete_;
};

}  // namespace gui
