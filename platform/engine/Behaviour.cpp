/*
 * Ties delayed calls and tasks to the lifetime of one component. The runtime holds and runs the
 * work, while a behaviour keeps only ids, which may outlast the work they name and are therefore
 * checked against the runtime's tables. Ending a task can run code that changes this object, so
 * the task id list is copied or moved before such loops and runtime_ is tested again.
 */
#include "engine/Behaviour.h"

#include <algorithm>

namespace engine {

Behaviour::Behaviour() {
  Runtime::Get().Register(this);
}

Behaviour::~Behaviour() {
  if (!runtime_) return;
  EndOwnedWork();
  if (runtime_) runtime_->Unregister(this);
}

void Behaviour::EndOwnedWork() {
  if (!runtime_) return;
  auto invokes = std::move(invokes_);
  invokes_.clear();
  for (InvokeId id : invokes) runtime_->CancelInvoke(id);
  auto tasks = std::move(tasks_);
  tasks_.clear();
  for (TaskId id : tasks) {
    if (!runtime_) break;  // a task's locals may end the runtime's hold on us
    runtime_->StopTask(id);
  }
}

InvokeId Behaviour::Invoke(double seconds, std::function<void()> action) {
  return InvokeRepeating(seconds, -1, std::move(action));
}

// Returns 0 when the behaviour can take no more work. The sweep runs only at sizes 16, 32, 64 and
// so on: 16 & 15 is 0, but 17 & 16 is 16.
InvokeId Behaviour::InvokeRepeating(double delay, double interval, std::function<void()> action) {
  if (!runtime_ || destroyScheduled_) return 0;
  // Fired one-shot calls leave their ids behind; drop them before the list grows.
  if (invokes_.size() >= 16 && (invokes_.size() & (invokes_.size() - 1)) == 0)
    std::erase_if(invokes_, [this](InvokeId id) { return !runtime_->invokes_.count(id); });
  InvokeId id = runtime_->AddInvoke(this, delay, interval, std::move(action));
  if (id) invokes_.push_back(id);
  return id;
}

void Behaviour::CancelInvoke() {
  if (!runtime_) return;
  for (InvokeId id : invokes_) runtime_->CancelInvoke(id);
  invokes_.clear();
}

void Behaviour::CancelInvoke(InvokeId id) {
  if (!runtime_) return;
  auto it = std::find(invokes_.begin(), invokes_.end(), id);
  // Ids this behaviour does not own are ignored.
  if (it == invokes_.end()) return;
  invokes_.erase(it);
  runtime_->CancelInvoke(id);
}

bool Behaviour::IsInvoking() const {
  if (!runtime_) return false;
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [this](InvokeId id) { return runtime_->invokes_.count(id) != 0; });
}

TaskId Behaviour::StartTask(std::string name, Task task) {
  if (!runtime_ || destroyScheduled_) return 0;  // the task is dropped unrun
  std::erase_if(tasks_, [this](TaskId id) { return !runtime_->taskById_.count(id); });
  // Register the id before the body runs: the body may stop itself by name.
  TaskId id = runtime_->nextTask_;
  // The id is read ahead from nextTask_, so nothing may start another task before LaunchTask; if
  // the launch returns a different id, this entry is taken out again.
  tasks_.push_back(id);
  TaskId started = runtime_->LaunchTask(this, std::move(name), std::move(task));
  if (started != id) std::erase(tasks_, id);
  return started;
}

void Behaviour::StopTask(const std::string& name) {
  if (!runtime_) return;
  auto ids = tasks_;
  for (TaskId id : ids) {
    if (!runtime_) return;
    auto it = runtime_->taskById_.find(id);
    if (it != runtime_->taskById_.end() && it->second->name == name) runtime_->EndTask(*it->second);
  }
}

void Behaviour::StopTask(TaskId id) {
  if (!runtime_ || std::find(tasks_.begin(), tasks_.end(), id) == tasks_.end()) return;
  runtime_->StopTask(id);
}

void Behaviour::StopAllTasks() {
  if (!runtime_) return;
  auto ids = std::move(tasks_);
  tasks_.clear();
  for (TaskId id : ids) {
    if (!runtime_) return;
    runtime_->StopTask(id);
  }
}

bool Behaviour::IsTaskRunning(const std::string& name) const {
  if (!runtime_) return false;
  for (TaskId id : tasks_) {
    auto it = runtime_->taskById_.find(id);
    // A cancelled or finished task can still be in the table, so being found there does not prove
    // it is running.
    if (it != runtime_->taskById_.end() && it->second->name == name && !it->second->cancelled &&
        !it->second->finished)
      return true;
  }
  return false;
}

void Behaviour::Destroy() {
  if (destroyScheduled_) return;
  // Set before the work ends, so code run by an ending task cannot add new work: StartTask and
  // InvokeRepeating return 0 from now on.
  destroyScheduled_ = true;
  alive_.reset();
  if (!runtime_) {
    // With no runtime there is no end of frame to wait for, and OnDestroy is not called from here.
    destroyed_ = true;
    return;
  }
  EndOwnedWork();
  if (runtime_) runtime_->ScheduleDestroy(this);
}

}  // namespace engine
