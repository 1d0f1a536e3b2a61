#include "data/DataClock.h"

#include <utility>
#include "engine/Runtime.h"

namespace data {
namespace {

constexpr std::int64_t kDay = 86400;
// The time base lies 8 hours after a local midnight.
constexpr std::int64_t kBaseAfterMidnight = 8 * 3600;

DataClock::Source& CurrentSource() {
  static DataClock::Source source;
  return source;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

std::int64_t DataClock::SystemNow() {
  // The runtime's clock is the program's one source of wall-clock time (tests and scenarios fix
  // it).
  const engine::LocalNow now = engine::Runtime::Get().clock().Now();
  // Local wall-clock seconds counted from the local 1970-01-01 00:00, then shifted to the base.
  return now.UnixSeconds() + now.utcOffset.count() - kBaseAfterMidnight;
}

std::int64_t DataClock::Now() {
  const auto& source = CurrentSource();
  return source ? source() : SystemNow();
}

std::int64_t DataClock::MidnightOf(std::int64_t seconds) {
  return FloorDiv(seconds + kBaseAfterMidnight, kDay) * kDay - kBaseAfterMidnight;
}

std::int64_t DataClock::Today() {
  return MidnightOf(Now());
}

void DataClock::Use(Source source) {
  CurrentSource() = std::move(source);
}

}  // namespace data
