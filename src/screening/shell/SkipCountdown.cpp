/*
 * Runs a named task on the owner that counts seconds down on a button and then calls the skip
 * action. The task reads and writes the SkipCountdown's own fields through pointers, so Pause and
 * Resume act on it while it runs, and the object has to outlive the task.
 */
#include "screening/shell/SkipCountdown.h"

#include <string>

#include "engine/Behaviour.h"
#include "engine/Task.h"
#include "gui/GComponent.h"
#include "gui/Transition.h"

namespace screening {
namespace {

engine::Task Count(std::weak_ptr<gui::GObject> button, int* left, const bool* paused,
                   std::function<void()> done) {
  while (*left > 0) {
    // The weak reference lets the count go on without a label once the button is gone.
    if (auto b = std::dynamic_pointer_cast<gui::GComponent>(button.lock())) {
      if (auto* label = b->GetChild("title2")) label->SetText(std::to_string(*left));
      if (auto* pulse = b->GetTransition("time")) pulse->Play();
    }
    co_await engine::Seconds(1);
    // A pause holds the count here before the decrement, so the number shown stays valid.
    co_await engine::Until([paused] { return !*paused; });
    --*left;
  }
  if (done) done();
}

}  // namespace

void SkipCountdown::Start(engine::Behaviour& owner, gui::GComponent* button,
                          std::function<void()> done, int seconds) {
  paused_ = false;
  left_ = seconds;
  std::weak_ptr<gui::GObject> held;
  if (button) held = button->weak_from_this();
  // Stopping the earlier task first keeps two counts from lowering the same `left_`.
  owner.StopTask("SkipCountdown");
  owner.StartTask("SkipCountdown", Count(held, &left_, &paused_, std::move(done)));
}

}  // namespace screening
