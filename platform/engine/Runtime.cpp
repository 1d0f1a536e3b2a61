/*
 * Drives the program frame by frame: Step advances the clock, then runs behaviours, hooks, delayed
 * calls and coroutine tasks in a fixed order, and ends with destruction and clean-up. Callbacks
 * may add, stop or delete things while a list is being walked. The passes therefore go by index,
 * departures only mark or null their entry, and Compact removes those entries at the end of the
 * frame. New behaviours, hooks and delays carry a start frame one past the current count, which
 * keeps them out of the frame in progress. Exceptions from callbacks are logged so that the rest
 * of the frame still runs.
 */
#include "engine/Runtime.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/VideoPlayer.h"
#include "engine/WebRequest.h"

namespace engine {
namespace {

// Frame times are sums of doubles; a wait of 1 s after thirty frames of 1/30 s is over.
constexpr double kTimeSlack = 1e-9;

std::unique_ptr<Runtime>& Instance() {
  static std::unique_ptr<Runtime> instance;
  return instance;
}

// Besides logging, this lets Step reach its end: an exception that escaped would leave inFrame_
// set, and the next Step would throw.
template <class F>
void Guarded(const char* where, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(std::string("engine: ") + where + " threw: " + e.what());
  } catch (...) {
    Log::Error(std::string("engine: ") + where + " threw an unknown exception");
  }
}

}  // namespace

Runtime& Runtime::Get() {
  auto& instance = Instance();
  if (!instance) instance.reset(new Runtime());
  return *instance;
}

// Leaves the slot empty; the next Get() builds the new runtime.
void Runtime::Reset() {
  auto& instance = Instance();
  if (instance && instance->inFrame_) throw std::logic_error("Runtime::Reset inside a frame");
  instance.reset();
}

Runtime::Runtime() = default;

Runtime::~Runtime() {
  shuttingDown_ = true;
  // Tasks end first, while behaviours and delays still exist, because destroying a coroutine runs
  // the destructors of its locals.
  for (auto& state : tasks_) {
    if (!state->finished && state->root) state->root.destroy();
    state->root = {};
    state->finished = true;
  }
  invokes_.clear();
  dueHeap_.clear();
  for (Behaviour* b : behaviours_) {
    if (!b) continue;
    // Behaviours made directly can outlive the runtime, so they must not keep a pointer to it.
    // Owned ones are detached here too, before owned_.clear() frees them.
    b->runtime_ = nullptr;
    b->invokes_.clear();
    b->tasks_.clear();
  }
  behaviours_.clear();
  toDestroy_.clear();
  owned_.clear();
  tasks_.clear();
  taskById_.clear();
}

FrameInfo Runtime::frameInfo() const {
  return {clock_.frameCount(), clock_.deltaTime(), clock_.unscaledDeltaTime(), clock_.time(),
          clock_.realtimeSinceStartup()};
}

void Runtime::Step(double unscaledDt) {
  if (inFrame_) throw std::logic_error("Runtime::Step inside a frame");
  inFrame_ = true;
  clock_.Advance(unscaledDt);
  input_.BeginFrame();
  // Taken once after the clock has advanced, so hooks of all phases see the same times.
  const FrameInfo info = frameInfo();

  RunHooks(Phase::Input, info);
  RunBehaviours(false);
  RunHooks(Phase::Update, info);
  WebRequest::PollTransport();
  VideoPlayer::PollAll(info.deltaTime);
  RunInvokes();
  RunTasks();
  RunHooks(Phase::Tasks, info);
  RunBehaviours(true);
  RunHooks(Phase::LateUpdate, info);
  RunHooks(Phase::Tweens, info);
  RunHooks(Phase::Render, info);
  RunHooks(Phase::EndOfFrame, info);
  RunDestruction();
  Compact();
  inFrame_ = false;
}

void Runtime::Run(double seconds, double fps) {
  // Written as a negation so that NaN is refused as well.
  if (!(fps > 0)) throw std::invalid_argument("Runtime::Run needs a positive frame rate");
  const double frame = 1.0 / fps;
  // Count whole frames so that rounding never adds or drops one.
  auto frames = static_cast<long long>(seconds * fps + 1e-6);
  for (long long i = 0; i < frames; ++i) Step(frame);
  double rest = seconds - static_cast<double>(frames) * frame;
  // 1.05 s at 30 fps gives 31 whole frames and a last one of about 0.0167 s; for 1 s the rest is
  // only rounding and is dropped. Zero or negative seconds run no frame.
  if (rest > 1e-9) Step(rest);
}

void Runtime::RunBehaviours(bool late) {
  const std::int64_t frame = clock_.frameCount();
  // The count is fixed before the pass: behaviours registered meanwhile are appended behind it,
  // and those that leave become null, so the indices stay valid.
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    // The start frame holds for both passes, so a behaviour made during Update gets no LateUpdate
    // in that frame either.
    if (!b || !b->enabled || b->destroyScheduled_ || b->startFrame_ > frame) continue;
    if (late)
      Guarded("LateUpdate", [b] { b->LateUpdate(); });
    else
      Guarded("Update", [b] { b->Update(); });
  }
}

HookId Runtime::AddHook(Phase phase, std::function<void(const FrameInfo&)> hook) {
  // Ids start at 1, so 0 can stand for "no hook".
  if (!hook) return 0;
  HookId id = nextHook_++;
  hooks_[static_cast<int>(phase)].push_back(
      {id, std::make_shared<std::function<void(const FrameInfo&)>>(std::move(hook)), StartFrame()});
  return id;
}

// Only marks the entry, so a hook may remove itself or another one during RunHooks. A marked hook
// that has not had its turn yet is skipped.
void Runtime::RemoveHook(HookId id) {
  for (auto& list : hooks_)
    for (auto& h : list)
      if (h.id == id) h.removed = true;
}

void Runtime::RunHooks(Phase phase, const FrameInfo& info) {
  auto& list = hooks_[static_cast<int>(phase)];
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (list[i].removed || list[i].startFrame > info.frameCount) continue;
    auto hook = list[i].hook;  // the list may grow (and move) while the hook runs
    Guarded("a frame hook", [&] { (*hook)(info); });
  }
}

void Runtime::Register(Behaviour* behaviour) {
  behaviour->runtime_ = this;
  behaviour->startFrame_ = StartFrame();
  // The remembered position lets Unregister find the slot without a search; Compact must keep it
  // up to date.
  behaviour->index_ = behaviours_.size();
  behaviours_.push_back(behaviour);
}

void Runtime::Unregister(Behaviour* behaviour) {
  if (behaviour->index_ < behaviours_.size() && behaviours_[behaviour->index_] == behaviour) {
    behaviours_[behaviour->index_] = nullptr;
    behavioursLeft_ = true;
  }
  // RunDestruction may be walking this list, so the slot is nulled rather than erased. Left in
  // place, the pointer would be used after the behaviour is gone.
  if (behaviour->destroyScheduled_)
    std::replace(toDestroy_.begin(), toDestroy_.end(), behaviour, static_cast<Behaviour*>(nullptr));
  behaviour->runtime_ = nullptr;
}

void Runtime::Adopt(std::unique_ptr<Behaviour> behaviour) {
  Behaviour* raw = behaviour.get();
  owned_[raw] = std::move(behaviour);
}

// Only queues the behaviour, so pointers to an owned one stay good for the rest of the frame.
// Outside a frame it waits for the end of the next Step.
void Runtime::ScheduleDestroy(Behaviour* behaviour) {
  toDestroy_.push_back(behaviour);
}

void Runtime::RunDestruction() {
  // By index over the live list: OnDestroy may schedule more, or delete a behaviour that is
  // waiting here (its destructor clears its slot).
  for (std::size_t i = 0; i < toDestroy_.size(); ++i) {
    Behaviour* target = toDestroy_[i];
    if (!target) continue;
    toDestroy_[i] = nullptr;
    // OnDestroy runs while the behaviour is still registered and its tasks and delays are still
    // there; they are ended only afterwards. A behaviour the runtime does not own is detached
    // below but not freed.
    Guarded("OnDestroy", [target] { target->OnDestroy(); });
    target->destroyed_ = true;
    target->EndOwnedWork();
    if (target->runtime_) Unregister(target);
    auto it = owned_.find(target);
    if (it != owned_.end()) {
      // The object leaves the map before it is freed, so its destructor does not run in the middle
      // of a change to owned_.
      auto object = std::move(it->second);
      owned_.erase(it);
      object.reset();
    }
  }
  toDestroy_.clear();
}

// A negative interval means one call, 0 a call in every frame once due, and a positive one a
// repeat after that many seconds of game time.
InvokeId Runtime::AddInvoke(Behaviour* owner, double delay, double interval,
                            std::function<void()> fn) {
  if (!fn) return 0;
  InvokeId id = nextInvoke_++;
  double due = clock_.time() + (delay > 0 ? delay : 0);  // NaN counts as 0
  invokes_.emplace(id, InvokeEntry{owner, std::make_shared<std::function<void()>>(std::move(fn)),
                                   due, interval, StartFrame()});
  dueHeap_.push_back({due, nextSeq_++, id});
  std::push_heap(dueHeap_.begin(), dueHeap_.end(), std::greater<>());
  return id;
}

// The heap entry stays behind; RunInvokes drops it when it comes up and its id is not found.
void Runtime::CancelInvoke(InvokeId id) {
  invokes_.erase(id);
}

void Runtime::RunInvokes() {
  const double now = clock_.time() + kTimeSlack;
  const std::int64_t frame = clock_.frameCount();
  // Entries that must wait for another frame are kept out of the heap until the loop ends. Pushed
  // back at once while still due, they would be popped again and the loop would not end.
  std::vector<Due> later;
  while (!dueHeap_.empty() && dueHeap_.front().due <= now) {
    std::pop_heap(dueHeap_.begin(), dueHeap_.end(), std::greater<>());
    Due top = dueHeap_.back();
    dueHeap_.pop_back();
    auto it = invokes_.find(top.id);
    if (it == invokes_.end()) continue;  // cancelled
    InvokeEntry& entry = it->second;
    // A delay of 0 added earlier in this frame, perhaps by another delayed call, is already due
    // but has to wait.
    if (entry.startFrame > frame) {
      later.push_back(top);
      continue;
    }
    // This copy keeps the function alive while it runs, since its entry may be erased below or by
    // the function cancelling itself.
    std::shared_ptr<std::function<void()>> action = entry.action;
    // A call every 0.5 s that was due at 2.0 but ran at 2.1 is next due at 2.5, not 2.6, so
    // lateness does not add up. After a long frame it catches up by one call a frame.
    if (entry.interval >= 0) {
      // Repeat from the planned time, but never more than once a frame.
      entry.due = std::max(entry.due + (entry.interval > 0 ? entry.interval : 0), top.due);
      entry.startFrame = frame + 1;
      later.push_back({entry.due, nextSeq_++, top.id});
    } else {
      invokes_.erase(it);
    }
    Guarded("a delayed call", [&] { (*action)(); });
  }
  for (const Due& d : later) {
    dueHeap_.push_back(d);
    std::push_heap(dueHeap_.begin(), dueHeap_.end(), std::greater<>());
  }
}

TaskId Runtime::StartTask(std::string name, Task task) {
  return LaunchTask(nullptr, std::move(name), std::move(task));
}

// The state is entered in both lists before the body starts, so the body can already stop its own
// task or start others. New tasks may move the pointers inside tasks_, but not the states they
// point to. An invalid task gives 0, and the id returned may belong to a task that has already
// finished.
TaskId Runtime::LaunchTask(Behaviour* owner, std::string name, Task task) {
  if (!task.valid()) return 0;
  auto state = std::make_unique<detail::TaskState>();
  state->id = nextTask_++;
  state->name = std::move(name);
  state->owner = owner;
  state->root = task.Release();
  state->root.promise().root = state.get();
  state->current = state->root;
  detail::TaskState* raw = state.get();
  taskById_[raw->id] = raw;
  tasks_.push_back(std::move(state));
  TaskId id = raw->id;
  ResumeTask(*raw);  // the body runs up to its first wait now
  return id;
}

void Runtime::ResumeTask(detail::TaskState& state) {
  // While this is set, EndTask only marks the task, because a coroutine must not be destroyed
  // while it is executing. The last line of this method then does the clean-up.
  state.running = true;
  state.current.resume();
  state.running = false;
  if (state.root.done() && state.root.promise().exception) {
    try {
      std::rethrow_exception(state.root.promise().exception);
    } catch (const std::exception& e) {
      Log::Error("engine: task \"" + state.name + "\" threw: " + e.what());
    } catch (...) {
      Log::Error("engine: task \"" + state.name + "\" threw an unknown exception");
    }
  }
  if (state.root.done() || state.cancelled) FinishTask(state);
}

void Runtime::FinishTask(detail::TaskState& state) {
  if (state.root) {
    // The handle is taken out and the task marked finished before the destroy, so a local that
    // stops this same task finds nothing left to end. Otherwise the coroutine would be destroyed
    // twice.
    auto root = std::exchange(state.root, {});
    state.finished = true;
    taskById_.erase(state.id);
    root.destroy();  // locals of the coroutine end here; they may stop other tasks
  }
  state.finished = true;
  taskById_.erase(state.id);
}

// A task that stops itself goes on until its next wait or its end, and only then is it freed.
void Runtime::EndTask(detail::TaskState& state) {
  if (state.finished) return;
  state.cancelled = true;
  if (!state.running) FinishTask(state);
}

void Runtime::StopTask(TaskId id) {
  auto it = taskById_.find(id);
  if (it != taskById_.end()) EndTask(*it->second);
}

bool Runtime::IsTaskRunning(TaskId id) const {
  auto it = taskById_.find(id);
  return it != taskById_.end() && !it->second->finished && !it->second->cancelled;
}

void Runtime::RunTasks() {
  const std::int64_t frame = clock_.frameCount();
  const std::size_t n = tasks_.size();
  for (std::size_t i = 0; i < n; ++i) {
    detail::TaskState* s = tasks_[i].get();
    // A wait whose waitFrame is the current frame is not looked at yet, so even a condition that
    // already holds takes until the next frame.
    if (s->finished || s->cancelled || s->running || s->waitFrame >= frame) continue;
    bool ready = false;
    switch (s->wait.kind) {
      case WaitCondition::Kind::NextFrame:
        ready = true;
        break;
      case WaitCondition::Kind::GameTime:
        // GameTime compares against the game clock and RealTime against the time since start-up.
        // The slack covers sums that fall just short of the target.
        ready = clock_.time() + kTimeSlack >= s->wait.until;
        break;
      case WaitCondition::Kind::RealTime:
        ready = clock_.realtimeSinceStartup() + kTimeSlack >= s->wait.until;
        break;
      case WaitCondition::Kind::Predicate:
        try {
          // A missing predicate counts as fulfilled.
          ready = !s->wait.predicate || s->wait.predicate();
        } catch (const std::exception& e) {
          Log::Error("engine: the wait of task \"" + s->name + "\" threw: " + e.what());
          // The coroutine is destroyed here, so the loop has to move on without reaching the
          // resume below.
          EndTask(*s);
          continue;
        }
        break;
    }
    if (ready) ResumeTask(*s);
  }
}

void Runtime::Compact() {
  if (behavioursLeft_) {
    std::size_t out = 0;
    for (Behaviour* b : behaviours_) {
      if (!b) continue;
      // Unregister relies on this index: when [A, null, B] becomes [A, B], B moves from 2 to 1.
      // The order of the behaviours is kept.
      b->index_ = out;
      behaviours_[out++] = b;
    }
    behaviours_.resize(out);
    behavioursLeft_ = false;
  }
  // Finished states are freed only here, after the passes, because RunTasks and ResumeTask still
  // use them when a task ends.
  std::erase_if(tasks_, [](const std::unique_ptr<detail::TaskState>& s) { return s->finished; });
  for (auto& list : hooks_) std::erase_if(list, [](const HookEntry& h) { return h.removed; });
}

std::size_t Runtime::BehaviourCount() const {
  return static_cast<std::size_t>(
      std::count_if(behaviours_.begin(), behaviours_.end(), [](Behaviour* b) { return b; }));
}

std::size_t Runtime::RunningTaskCount() const {
  // Counts the map because tasks_ holds finished tasks until Compact. A task that has stopped
  // itself but is still executing is included.
  return taskById_.size();
}

}  // namespace engine
