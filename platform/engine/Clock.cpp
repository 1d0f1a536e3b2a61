/*
 * Keeps two running totals, scaled game time and unscaled real time, both moved forward by
 * Advance. The wall clock reads the system until it is set; from then on it is the stored instant
 * plus the real time added since, so Advance drives it too. Local times become instants by a given
 * offset or by the system's time zone.
 */
#include "engine/Clock.h"

#include <ctime>

namespace engine {
namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

seconds SystemOffsetAt(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return seconds(local.tm_gmtoff);
}

}  // namespace

CivilTime LocalNow::Civil() const {
  using namespace std::chrono;
  // The offset is added before the day is split off, so the date rolls over with it: 23:30 UTC at
  // +3600 s gives 00:30 on the next day.
  auto local = floor<seconds>(utc) + utcOffset;
  auto day = floor<days>(local);
  year_month_day ymd{day};
  hh_mm_ss hms{local - day};
  CivilTime c;
  c.year = static_cast<int>(ymd.year());
  c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  c.hour = static_cast<int>(hms.hours().count());
  c.minute = static_cast<int>(hms.minutes().count());
  c.second = static_cast<int>(hms.seconds().count());
  c.weekday = static_cast<int>(weekday{day}.c_encoding());
  return c;
}

std::int64_t LocalNow::UnixSeconds() const {
  return std::chrono::floor<seconds>(utc.time_since_epoch()).count();
}

void Clock::SetTimeScale(double scale) {
  // NaN fails the comparison too and gives 0.
  timeScale_ = scale > 0 ? scale : 0;
}

LocalNow Clock::Now() const {
  if (virtualWall_) {
    auto elapsed = std::chrono::duration<double>(realtime_ - virtualWall_->realtimeAtSet);
    // Counts unscaled time, so a time scale of 0 does not stop the wall clock. Set at realtime 10
    // and read at 12.5, it is 2.5 s past utcAtSet.
    return {virtualWall_->utcAtSet + std::chrono::duration_cast<system_clock::duration>(elapsed),
            virtualWall_->utcOffset};
  }
  auto now = system_clock::now();
  return {now, SystemOffsetAt(system_clock::to_time_t(now))};
}

void Clock::SetLocalNow(system_clock::time_point utc, seconds utcOffset) {
  virtualWall_ = VirtualWall{utc, utcOffset, realtime_};
}

void Clock::SetLocalNow(const CivilTime& local, std::optional<seconds> utcOffset) {
  if (utcOffset) {
    using namespace std::chrono;
    auto day = sys_days{year{local.year} / month{static_cast<unsigned>(local.month)} /
                        std::chrono::day{static_cast<unsigned>(local.day)}};
    auto localInstant = day + hours{local.hour} + minutes{local.minute} + seconds{local.second};
    // 12:00 at an offset of 7200 s is stored as 10:00 UTC.
    SetLocalNow(system_clock::time_point(localInstant - *utcOffset), *utcOffset);
    return;
  }
  seconds offset{0};
  auto utc = FromLocalCivil(local, &offset);
  SetLocalNow(utc, offset);
}

void Clock::UseSystemWallClock() {
  virtualWall_.reset();
}

system_clock::time_point Clock::FromLocalCivil(const CivilTime& local, seconds* offset) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  // A negative value lets mktime work out from the zone's rules whether daylight saving applies.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (offset) *offset = SystemOffsetAt(t);
  return system_clock::from_time_t(t);
}

void Clock::Advance(double unscaledDt) {
  if (!(unscaledDt > 0)) unscaledDt = 0;  // also catches NaN
  unscaledDeltaTime_ = unscaledDt;
  deltaTime_ = unscaledDt * timeScale_;
  time_ += deltaTime_;
  realtime_ += unscaledDt;
  ++frameCount_;
}

void Clock::Reset() {
  *this = Clock();
}

}  // namespace engine
