// Frame-driven coroutines. A `Task` is a lazy C++20 coroutine that a behaviour (or the runtime)
// starts and owns; it waits by awaiting Seconds (game time), RealSeconds, NextFrame, Until(pred),
// another Task, or a WebRequest. The runtime resumes a waiting task in the task phase of a frame,
// at most once per frame, so a long frame never makes a task fire several steps at once.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace engine {

class Behaviour;
using TaskId = std::uint64_t;

// What a suspended task waits for.
struct WaitCondition {
  enum class Kind { NextFrame, GameTime, RealTime, Predicate };
  Kind kind = Kind::NextFrame;
  double until = 0;  // clock time (game or real) at which the wait is over
  std::function<bool()> predicate;
};

namespace detail {
struct TaskState;
}

class Task {
 public:
  struct promise_type {
    detail::TaskState* root = nullptr;     // the started task this coroutine runs under
    std::coroutine_handle<> continuation;  // the awaiting coroutine, for a nested task
    std::exception_ptr exception;

    Task get_return_object() noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle handle) : handle_(handle) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  // A task never started is destroyed with its object.
  ~Task();

  bool valid() const { return static_cast<bool>(handle_); }
  // Hands the coroutine over to its new owner (the runtime).
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a task runs it as a part of the awaiting task; an exception it throws comes out of
  // the co_await.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();
  };
  Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

 private:
  Handle handle_;
};

// The awaitable every wait is made of.
struct WaitAwaiter {
  WaitCondition::Kind kind;
  double seconds = 0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h);
  void await_resume() const noexcept {}
};

// Waits `seconds` of game time: does not advance while the time scale is 0.
WaitAwaiter Seconds(double seconds);
// Waits `seconds` of real (unscaled) time.
WaitAwaiter RealSeconds(double seconds);
// Resumes in the next frame.
WaitAwaiter NextFrame();
// Resumes in the first later frame whose task phase finds `predicate` true.
WaitAwaiter Until(std::function<bool()> predicate);

namespace detail {
// The runtime's record of a started task.
struct TaskState {
  TaskId id = 0;
  std::string name;
  Behaviour* owner = nullptr;
  Task::Handle root;
  std::coroutine_handle<> current;  // the innermost suspended coroutine
  WaitCondition wait;
  std::int64_t waitFrame = 0;  // frame in which the current wait began
  bool running = false;
  bool finished = false;
  bool cancelled = false;
};
}  // namespace detail

}  // namespace engine
