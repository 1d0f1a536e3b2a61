// The frame loop. `Step(dt)` runs one frame in a fixed order:
//   input → Update of enabled behaviours → due delays (Invoke) and tasks → LateUpdate →
//   hooks of phase Tweens → hooks of phase Render → deferred destruction.
// Hooks of the other phases run at the end of their phase. Anything registered during a frame
// (a behaviour, a delay, a task's wait, a hook) first takes part in the next frame.
// There is one runtime per process; tests call Reset() to start from a clean one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/Input.h"
#include "engine/Task.h"

namespace engine {

class Behaviour;

enum class Phase { Input = 0, Update, Tasks, LateUpdate, Tweens, Render, EndOfFrame };
constexpr int kPhaseCount = 7;

struct FrameInfo {
  std::int64_t frameCount = 0;
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double time = 0;
  double realtimeSinceStartup = 0;
};

using HookId = std::uint64_t;
using InvokeId = std::uint64_t;

class Runtime {
 public:
  static Runtime& Get();
  // Ends every task, delay and hook, frees the behaviours the runtime owns, detaches the others
  // and starts a fresh runtime with a new clock and input. Not allowed inside Step.
  static void Reset();

  // Runs one frame of `unscaledDt` real seconds.
  void Step(double unscaledDt);
  // Runs frames of 1/fps seconds until `seconds` have passed (the last frame may be shorter).
  void Run(double seconds, double fps = 30);
  bool InFrame() const { return inFrame_; }

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  FrameInfo frameInfo() const;

  HookId AddHook(Phase phase, std::function<void(const FrameInfo&)> hook);
  void RemoveHook(HookId id);

  // Makes a behaviour the runtime owns: it is freed at the end of the frame in which its
  // Destroy() is called. Behaviours may also be made directly (they register themselves) and
  // are then owned by whoever made them.
  template <class T, class... Args>
  T* Create(Args&&... args) {
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = object.get();
    Adopt(std::unique_ptr<Behaviour>(std::move(object)));
    return raw;
  }

  // Free-standing tasks, for work that belongs to no behaviour. The body runs at once up to
  // its first wait.
  TaskId StartTask(Task task) { return StartTask({}, std::move(task)); }
  TaskId StartTask(std::string name, Task task);
  void StopTask(TaskId id);
  bool IsTaskRunning(TaskId id) const;

  std::size_t BehaviourCount() const;
  std::size_t PendingInvokeCount() const { return invokes_.size(); }
  std::size_t RunningTaskCount() const;

  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

 private:
  friend class Behaviour;
  Runtime();

  struct InvokeEntry {
    Behaviour* owner = nullptr;
    std::shared_ptr<std::function<void()>> action;
    double due = 0;
    double interval = -1;  // < 0: once
    std::int64_t startFrame = 0;
  };
  struct Due {
    double due;
    std::uint64_t seq;
    InvokeId id;
    bool operator>(const Due& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  struct HookEntry {
    HookId id;
    std::shared_ptr<std::function<void(const FrameInfo&)>> hook;
    std::int64_t startFrame;
    bool removed = false;
  };

  void Register(Behaviour* behaviour);
  void Unregister(Behaviour* behaviour);
  void Adopt(std::unique_ptr<Behaviour> behaviour);
  void ScheduleDestroy(Behaviour* behaviour);
  InvokeId AddInvoke(Behaviour* owner, double delay, double interval, std::function<void()> fn);
  void CancelInvoke(InvokeId id);
  TaskId LaunchTask(Behaviour* owner, std::string name, Task task);
  void EndTask(detail::TaskState& state);
  void ResumeTask(detail::TaskState& state);
  void RunHooks(Phase phase, const FrameInfo& info);
  void RunInvokes();
  void RunTasks();
  void RunDestruction();
  void Compact();
  std::int64_t StartFrame() const { return clock_.frameCount() + 1; }
  void FinishTask(detail::TaskState& state);
  void RunBehaviours(bool late);

  Clock clock_;
  Input input_;
  bool inFrame_ = false;
  bool shuttingDown_ = false;
  bool behavioursLeft_ = false;

  std::vector<Behaviour*> behaviours_;  // null where one left during a pass
  std::unordered_map<Behaviour*, std::unique_ptr<Behaviour>> owned_;
  std::vector<Behaviour*> toDestroy_;

  std::unordered_map<InvokeId, InvokeEntry> invokes_;
  std::vector<Due> dueHeap_;  // min-heap on (due, seq); entries of cancelled ids are skipped
  std::uint64_t nextSeq_ = 1;
  InvokeId nextInvoke_ = 1;

  std::vector<std::unique_ptr<detail::TaskState>> tasks_;
  std::unordered_map<TaskId, detail::TaskState*> taskById_;
  TaskId nextTask_ = 1;

  std::vector<HookEntry> hooks_[kPhaseCount];
  HookId nextHook_ = 1;
};

}  // namespace engine
