// The runtime's one clock: frame times, game time with its scale, real time since start-up and
// the local wall clock. Nothing else in the program reads the system clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace engine {

// A local date and time broken into fields (month 1-12, weekday 0 = Sunday).
struct CivilTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 4;
};

// The wall clock's "now": the instant and the local offset from UTC at that instant.
struct LocalNow {
  std::chrono::system_clock::time_point utc;
  std::chrono::seconds utcOffset{0};
  // The same instant as local fields.
  CivilTime Civil() const;
  // Seconds since the Unix epoch of the instant (not shifted by the offset).
  std::int64_t UnixSeconds() const;
};

class Clock {
 public:
  // Scaled frame time (seconds) of the frame being run.
  double deltaTime() const { return deltaTime_; }
  // Real frame time (seconds), unaffected by timeScale.
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Game seconds since start: the sum of scaled frame times.
  double time() const { return time_; }
  // Real seconds since start: the sum of unscaled frame times.
  double realtimeSinceStartup() const { return realtime_; }
  std::int64_t frameCount() const { return frameCount_; }

  double timeScale() const { return timeScale_; }
  // Negative scales are treated as 0.
  void SetTimeScale(double scale);

  // The local wall clock. By default the system's; after SetLocalNow it is virtual and advances
  // with every frame's unscaled time.
  LocalNow Now() const;
  void SetLocalNow(std::chrono::system_clock::time_point utc, std::chrono::seconds utcOffset);
  // A local civil time in the given offset, or the system's offset at that instant when none.
  void SetLocalNow(const CivilTime& local, std::optional<std::chrono::seconds> utcOffset = {});
  void UseSystemWallClock();
  bool IsWallClockVirtual() const { return virtualWall_.has_value(); }

  // Converts local fields to an instant using the system time zone (for hosts and drivers).
  static std::chrono::system_clock::time_point FromLocalCivil(const CivilTime& local,
                                                              std::chrono::seconds* offset);

  // Advances the clock by one frame of `unscaledDt` real seconds (negative counts as 0). Called
  // by the runtime at the start of every frame.
  void Advance(double unscaledDt);
  void Reset();

 private:
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double time_ = 0;
  double realtime_ = 0;
  double timeScale_ = 1;
  std::int64_t frameCount_ = 0;
  struct VirtualWall {
    std::chrono::system_clock::time_point utcAtSet;
    std::chrono::seconds utcOffset;
    double realtimeAtSet;
  };
  std::optional<VirtualWall> virtualWall_;
};

}  // namespace engine
