/*
 * Converts between local date-times and whole-number timestamps counted from 08:00 on 1 January
 * 1970. Now takes the current time from the installed source, or else from the engine clock, and
 * shifts it to local time; the two "stamp" methods pass that through Total, which does the
 * rounding.
 */
#include "ui/Tools/GetTime.h"

#include "engine/Runtime.h"

#include <stdexcept>
#include <utility>

namespace ui {
namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::nanoseconds;

GetTime::NowSource& Source() {
  static GetTime::NowSource source;
  return source;
}

// n / unit rounded to the nearest integer, halves to the even neighbour.
std::int64_t DivideHalfEven(std::int64_t n, std::int64_t unit) {
  std::int64_t q = n / unit;
  std::int64_t r = n % unit;
  if (r < 0) {  // floor division, so that r lies in [0, unit)
    r += unit;
    --q;
  }
  // Doubling the remainder compares it with half a unit without fractions. In milliseconds,
  // 2,500,000 ns gives q = 2 with a tie and stays 2; -1,500,000 ns becomes q = -2 after the floor
  // step and stays -2.
  const std::int64_t twice = 2 * r;
  if (twice > unit || (twice == unit && (q % 2 != 0))) ++q;
  return q;
}

std::int64_t Unit(bool bflag) {
  return bflag ? 1'000'000'000 : 1'000'000;
}

}  // namespace

const GetTime::LocalTime GetTime::time1970 =
    LocalTime(std::chrono::duration_cast<nanoseconds>(hours(8)));

std::int64_t GetTime::Total(LocalTime time, bool bflag) {
  return DivideHalfEven((time - time1970).count(), Unit(bflag));
}

GetTime::LocalTime GetTime::ToTicks(std::int64_t time, bool bflag) {
  // The offset is held in 64-bit nanoseconds, so `time` must stay within roughly 292 years or it
  // overflows.
  const auto offset = bflag ? nanoseconds(std::chrono::seconds(time))
                            : nanoseconds(std::chrono::milliseconds(time));
  return time1970 + offset;
}

GetTime::LocalTime GetTime::Now() {
  const engine::LocalNow now = Source() ? Source()() : engine::Runtime::Get().clock().Now();
  const auto sinceEpoch = std::chrono::duration_cast<nanoseconds>(now.utc.time_since_epoch());
  return LocalTime(sinceEpoch + nanoseconds(now.utcOffset));
}

std::int64_t GetTime::GetTimeStamp(bool bflag) {
  return Total(Now(), bflag);
}

std::int64_t GetTime::GetTodayTimeStamp(bool bflag) {
  // Midnight lies eight hours before the base's time of day: for 2 January 1970 the result is 16
  // hours, or 57600 seconds.
  return Total(std::chrono::floor<days>(Now()), bflag);
}

void GetTime::UseNowSource(NowSource source) {
  Source() = std::move(source);
}

bool GetTime::HasNowSource() {
  return static_cast<bool>(Source());
}

GetTime::LocalTime GetTime::FromCivil(int year, int month, int day, int hour, int minute,
                                      int second, int millisecond) {
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // Only the date is checked. The time fields are simply added, so hour 24 gives midnight of the
  // next day.
  if (!date.ok()) throw std::invalid_argument("GetTime: not a calendar date");
  return LocalTime(std::chrono::local_days(date).time_since_epoch()) + hours(hour) +
         std::chrono::minutes(minute) + std::chrono::seconds(second) +
         std::chrono::milliseconds(millisecond);
}

}  // namespace ui
