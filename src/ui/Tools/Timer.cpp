#include "ui/Tools/Timer.h"

#include <algorithm>
#include <utility>

#include "engine/Behaviour.h"
#include "engine/Runtime.h"

namespace ui::Tools {
namespace {

// The scene object that drives the manager: every frame it hands the frame's unscaled time to
// the sweep. The runtime owns it; a reset of the runtime ends it and the next use makes a new one.
class TimerManagerDriver : public engine::Behaviour {
 public:
  void Update() override {
    Timer::Manager().Update(static_cast<float>(engine::Runtime::Get().clock().unscaledDeltaTime()));
  }
};

}  // namespace

std::shared_ptr<Timer> Timer::Register(float interval, Action action) {
  return Register(interval, 1, std::move(action));
}

std::shared_ptr<Timer> Timer::Register(float interval, std::int32_t repeatCount, Action action) {
  auto timer = std::make_shared<Timer>(interval, repeatCount);
  if (action) timer->AddListener(std::move(action));
  timer->Start();
  return timer;
}

Timer::Timer(float interval, std::int32_t repeatCount)
    : interval_(interval <= 0 ? 0.01f : interval), repeatCount_(repeatCount) {}

Timer::ListenerId Timer::AddListener(Action action) {
  ListenerId id = ++nextListener;
  timeUpDel.push_back({id, std::move(action)});
  return id;
}

void Timer::RemoveListener(ListenerId id) {
  std::erase_if(timeUpDel, [id](const Listener& l) { return l.id == id; });
}

void Timer::Stop() {
  SetIsRunning(false);
  _useTime = 0;
  runTime = 0;
  useCount = 0;
}

void Timer::SetIsRunning(bool running) {
  if (running == _isRunning) return;
  _isRunning = running;
  if (running) {
    Manager().Add(shared_from_this());
  } else {
    Manager().Remove(this);
  }
}

void Timer::Update(float d) {
  // The manager may drop its reference while a listener runs; stay alive until done.
  auto self = shared_from_this();
  if (_isRunning && useCount < repeatCount_) {
    runTime += d;
    while (runTime - _useTime > interval_ && useCount < repeatCount_) {
      ++useCount;
      _useTime += interval_;
      // A listener may add or remove listeners: call the ones present at this firing.
      auto listeners = timeUpDel;
      for (auto& l : listeners) {
        if (l.action) l.action();
      }
    }
  }
  if (useCount >= repeatCount_) SetIsRunning(false);
}

TimerManager& Timer::Manager() {
  static TimerManager manager;
  manager.EnsureDriven();
  return manager;
}

void TimerManager::EnsureDriven() {
  if (!driver.expired()) return;
  driver = engine::Runtime::Get().Create<TimerManagerDriver>()->Lifetime();
}

float Timer::TimeScale() {
  return Manager().timeScale;
}

void Timer::SetTimeScale(float scale) {
  Manager().timeScale = scale;
}

void TimerManager::Update(float unscaledDt) {
  const float d = unscaledDt * timeScale;
  // Timers that finish leave m_timers during the sweep; every timer running at its turn still
  // advances exactly once. Timers started by a listener begin with the next frame.
  auto sweep = m_timers;
  for (auto& timer : sweep) {
    if (timer->IsRunning()) timer->Update(d);
  }
}

void TimerManager::Add(const std::shared_ptr<Timer>& timer) {
  if (std::find(m_timers.begin(), m_timers.end(), timer) == m_timers.end()) {
    m_timers.push_back(timer);
  }
}

void TimerManager::Remove(const Timer* timer) {
  std::erase_if(m_timers, [timer](const std::shared_ptr<Timer>& t) { return t.get() == timer; });
}

}  // namespace ui::Tools
