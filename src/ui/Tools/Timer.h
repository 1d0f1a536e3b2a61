// Frame-driven timers on unscaled time: toasts and delayed actions register one and are called
// back from the timer manager's per-frame sweep, so they keep running while game time is paused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ui::Tools {

class TimerManager;

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Action = std::function<void()>;
  using ListenerId = std::int32_t;

  // A timer that fires once after `interval` seconds, started at once.
  static std::shared_ptr<Timer> Register(float interval, Action action);
  // A timer that fires `repeatCount` times, every `interval` seconds, started at once.
  static std::shared_ptr<Timer> Register(float interval, std::int32_t repeatCount, Action action);

  // Not started; always held by a std::shared_ptr (Register makes one). An interval <= 0 becomes
  // 0.01 s.
  Timer(float interval, std::int32_t repeatCount);

  // Listeners run in the order added; the id removes one again.
  ListenerId AddListener(Action action);
  void RemoveListener(ListenerId id);

  void Start() { SetIsRunning(true); }
  void Pause() { SetIsRunning(false); }
  // Stops and forgets the progress: RunTime, UseCount and the accounted time go back to 0.
  void Stop();

  bool IsRunning() const { return _isRunning; }
  // Enters the manager's list when it starts running, leaves it when it stops.
  void SetIsRunning(bool running);

  float RunTime() const { return runTime; }
  std::int32_t UseCount() const { return useCount; }
  float interval() const { return interval_; }
  std::int32_t repeatCount() const { return repeatCount_; }

  // Advances the timer by `d` seconds, firing every interval that is strictly over.
  void Update(float d);

  // The application's one manager and its time scale.
  static TimerManager& Manager();
  static float TimeScale();
  static void SetTimeScale(float scale);

 private:
  float interval_;
  std::int32_t repeatCount_;
  std::int32_t useCount = 0;
  float runTime = 0;
  float _useTime = 0;
  bool _isRunning = false;
  ListenerId nextListener = 0;
  struct Listener {
    ListenerId id;
    Action action;
  };
  std::vector<Listener> timeUpDel;
};

// Keeps the running timers, in the order they were started, and advances each once per frame.
// The first use attaches it to the engine's frame loop.
class TimerManager {
 public:
  // One frame: every running timer advances by `unscaledDt` × timeScale.
  void Update(float unscaledDt);

  float timeScale = 1;

  std::size_t RunningCount() const { return m_timers.size(); }
  // Forgets every timer (a fresh run, and tests).
  void Clear() { m_timers.clear(); }

 private:
  friend class Timer;
  void Add(const std::shared_ptr<Timer>& timer);
  void Remove(const Timer* timer);
  void EnsureDriven();

  std::weak_ptr<const void> driver;  // the frame-loop object, while it lives

  std::vector<std::shared_ptr<Timer>> m_timers;
};

}  // namespace ui::Tools
