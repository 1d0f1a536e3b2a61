// The application's timestamps: whole seconds or milliseconds since 1 January 1970 08:00 as a
// local date and time. Local times are never converted between zones, so on a device set to UTC+8
// a timestamp equals Unix time. "Now" comes from the engine clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/Clock.h"

namespace ui {

class GetTime {
 public:
  // A local date and time (no zone attached).
  using LocalTime = std::chrono::local_time<std::chrono::nanoseconds>;

  // The time base: 1970-01-01 08:00:00.000 local.
  static const LocalTime time1970;

  // Now minus the time base, in seconds (bflag true) or milliseconds, rounded half to even.
  static std::int64_t GetTimeStamp(bool bflag);
  // The same for today's local midnight.
  static std::int64_t GetTodayTimeStamp(bool bflag);
  // The same for a given local date and time.
  static std::int64_t Total(LocalTime time, bool bflag);
  // The local date and time `time` seconds (bflag true) or milliseconds after the time base.
  static LocalTime ToTicks(std::int64_t time, bool bflag);

  // The local wall clock's now.
  static LocalTime Now();

  // Where "now" comes from instead of the engine clock's wall clock (none: the engine clock).
  using NowSource = std::function<engine::LocalNow()>;
  static void UseNowSource(NowSource source);
  static bool HasNowSource();

  // Convenience for callers that hold local fields.
  static LocalTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                             int second = 0, int millisecond = 0);
};

}  // namespace ui
