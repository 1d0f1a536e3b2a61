// "Now" for the stored records: seconds since the application's time base (1 January 1970,
// 08:00 local time, no zone conversion), read from the runtime's clock unless replaced. Tests fix
// it.
#pragma once

#include <cstdint>
#include <functional>

namespace data {

class DataClock {
 public:
  using Source = std::function<std::int64_t()>;

  // Seconds since the time base, now.
  static std::int64_t Now();
  // Today's local midnight as seconds since the time base.
  static std::int64_t Today();
  // The local midnight of the day that holds `seconds` (seconds since the time base).
  static std::int64_t MidnightOf(std::int64_t seconds);

  // Replaces the source of Now; an empty function goes back to the runtime's clock.
  static void Use(Source source);
  // The runtime's local wall clock as seconds since the time base.
  static std::int64_t SystemNow();
};

}  // namespace data
