// The base of every controller: a per-frame component with an enabled flag, Update/LateUpdate,
// and owned work (delayed calls and named tasks) that ends with it. A behaviour registers itself
// with the runtime when constructed; make it with Runtime::Get().Create<T>() to have the runtime
// own and free it, or own it yourself. Destroy() is deferred to the end of the frame so that a
// callback may destroy its own controller safely; owned work stops at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/Task.h"

namespace engine {

class Behaviour {
 public:
  Behaviour();
  // Ends every delay and task the behaviour owns, also when it is deleted directly.
  virtual ~Behaviour();
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;

  // A disabled behaviour gets no Update/LateUpdate; its delays and tasks keep running.
  bool enabled = true;

  virtual void Update() {}
  virtual void LateUpdate() {}
  // Called once at the end of the frame in which Destroy() was called.
  virtual void OnDestroy() {}

  // Calls `action` after `seconds` of game time (scaled; paused while the time scale is 0).
  InvokeId Invoke(double seconds, std::function<void()> action);
  // Calls `action` after `delay`, then every `interval` game seconds (at most once a frame).
  InvokeId InvokeRepeating(double delay, double interval, std::function<void()> action);
  void CancelInvoke();
  void CancelInvoke(InvokeId id);
  bool IsInvoking() const;

  // Starts a task owned by this behaviour; its body runs at once up to its first wait. Several
  // tasks may share a name; StopTask(name) stops them all.
  TaskId StartTask(std::string name, Task task);
  TaskId StartTask(Task task) { return StartTask({}, std::move(task)); }
  void StopTask(const std::string& name);
  void StopTask(TaskId id);
  void StopAllTasks();
  bool IsTaskRunning(const std::string& name) const;

  void Destroy();
  // True from the Destroy() call on (the object itself lives until the frame ends).
  bool isDestroyed() const { return destroyScheduled_ || destroyed_; }

  // An observer's handle: expired once the behaviour is destroyed or deleted.
  std::weak_ptr<const void> Lifetime() const { return alive_; }

 private:
  friend class Runtime;
  Runtime* runtime_ = nullptr;
  bool destroyed_ = false;
  bool destroyScheduled_ = false;
  std::int64_t startFrame_ = 0;
  std::size_t index_ = 0;
  std::vector<InvokeId> invokes_;
  std::vector<TaskId> tasks_;
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);

  void EndOwnedWork();
};

}  // namespace engine
