// The countdown of a result screen's skip button: the button's "title2" shows the seconds left
// and its transition "time" pulses once a second; at zero the skip runs. It can be held (while a
// dialog asks) and goes on where it stood.
#pragma once

#include <functional>

namespace engine {
class Behaviour;
}
namespace gui {
class GComponent;
}

namespace screening {

class SkipCountdown {
 public:
  static constexpr int kSeconds = 5;

  // Starts on `owner` (the task ends with it) for `button`, running `done` once at zero.
  void Start(engine::Behaviour& owner, gui::GComponent* button, std::function<void()> done,
             int seconds = kSeconds);
  void Pause() { paused_ = true; }
  void Resume() { paused_ = false; }
  bool paused() const { return paused_; }
  int left() const { return left_; }

 private:
  bool paused_ = false;
  int left_ = 0;
};

}  // namespace screening
