/*
 * Links awaiting coroutines into a chain under one started task and records what that chain waits
 * for. Awaiting a task passes control down to the child, and the child's end passes it back up. A
 * wait stores the suspended coroutine and its condition in the shared TaskState, then returns
 * control to whoever resumed the chain.
 */
#include "engine/Task.h"

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace engine {

Task Task::promise_type::get_return_object() noexcept {
  return Task(Handle::from_promise(*this));
}

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& promise = h.promise();
  // Returning the handle, instead of calling resume on it, keeps long chains from growing the
  // stack.
  if (promise.continuation) return promise.continuation;
  if (promise.root) promise.root->finished = true;
  return std::noop_coroutine();
}

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Task::Awaiter::await_suspend(Handle parent) noexcept {
  // Must be set before the child runs: its own waits and nested tasks find the TaskState through
  // it.
  child.promise().root = parent.promise().root;
  child.promise().continuation = parent;
  return child;
}

void Task::Awaiter::await_resume() {
  // An empty child arrives here without suspending, hence the null test.
  if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

void WaitAwaiter::await_suspend(Task::Handle h) {
  detail::TaskState* root = h.promise().root;
  if (!root) {
    // Only the runtime resumes tasks; a coroutine driven by hand has nobody to wake it.
    Log::Error("engine: a task waited outside the runtime and will not resume");
    return;
  }
  const Clock& clock = Runtime::Get().clock();
  const double wait = seconds > 0 ? seconds : 0;  // negative and NaN waits last one frame
  root->current = h;
  root->waitFrame = clock.frameCount();
  root->wait.kind = kind;
  root->wait.predicate = std::move(predicate);
  switch (kind) {
    case WaitCondition::Kind::GameTime:
      // At clock time 12, Seconds(0.5) stores 12.5 and Seconds(-1) stores 12.
      root->wait.until = clock.time() + wait;
      break;
    case WaitCondition::Kind::RealTime:
      root->wait.until = clock.realtimeSinceStartup() + wait;
      break;
    default:
      root->wait.until = 0;
  }
}

WaitAwaiter Seconds(double seconds) {
  return {WaitCondition::Kind::GameTime, seconds, {}};
}
WaitAwaiter RealSeconds(double seconds) {
  return {WaitCondition::Kind::RealTime, seconds, {}};
}
WaitAwaiter NextFrame() {
  return {WaitCondition::Kind::NextFrame, 0, {}};
}
WaitAwaiter Until(std::function<bool()> predicate) {
  return {WaitCondition::Kind::Predicate, 0, std::move(predicate)};
}

}  // namespace engine
