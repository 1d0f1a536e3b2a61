#include "ui/Tools/GetTime.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/Runtime.h"

namespace {

using namespace std::chrono;
using ui::GetTime;

// Fixes "now" at a Unix instant (in milliseconds) and a local offset.
void FixNow(std::int64_t unixMillis, seconds offset) {
  GetTime::UseNowSource([=] {
    return engine::LocalNow{system_clock::time_point(milliseconds(unixMillis)), offset};
  });
}

class GetTimeTest : public ::testing::Test {
 protected:
  void TearDown() override { GetTime::UseNowSource(nullptr); }
};

TEST_F(GetTimeTest, StampsRoundHalvesToEven) {
  constexpr std::int64_t day = 86'400'000;
  struct Case {
    std::int64_t unixMillis;
    bool seconds;
    std::int64_t expected;
  };
  // On a device at UTC+8 a stamp equals Unix time.
  const Case cases[] = {
      {day + 500, true, 86'400},    // one day and a half second: down to the even 86400
      {day + 1'500, true, 86'402},  // 86401.5: up to the even 86402
      {day + 2'500, true, 86'402},  // 86402.5: down to 86402
      {day + 2'501, true, 86'403},
      {day + 499, true, 86'400},
      {-500, true, 0},  // -0.5 rounds to 0
      {-1'500, true, -2},
      {day + 1'234, false, day + 1'234},
  };
  for (const auto& c : cases) {
    FixNow(c.unixMillis, hours(8));
    EXPECT_EQ(GetTime::GetTimeStamp(c.seconds), c.expected) << c.unixMillis;
  }
}

TEST_F(GetTimeTest, HalfMillisecondRoundsToEvenToo) {
  GetTime::UseNowSource([] {
    return engine::LocalNow{system_clock::time_point(microseconds(2'500)), hours(8)};
  });
  EXPECT_EQ(GetTime::GetTimeStamp(false), 2);
  GetTime::UseNowSource([] {
    return engine::LocalNow{system_clock::time_point(microseconds(3'500)), hours(8)};
  });
  EXPECT_EQ(GetTime::GetTimeStamp(false), 4);
}

TEST_F(GetTimeTest, LocalTimeIsNeverConvertedBetweenZones) {
  // 2024-03-05 13:45:10 local, in two different zones: the same local reading, the same stamp.
  const std::int64_t expected = GetTime::Total(GetTime::FromCivil(2024, 3, 5, 13, 45, 10), true);
  FixNow((sys_days(2024y / 3 / 5) + 5h + 45min + 10s).time_since_epoch() / 1ms, hours(8));
  EXPECT_EQ(GetTime::GetTimeStamp(true), expected);
  FixNow((sys_days(2024y / 3 / 5) + 14h + 45min + 10s).time_since_epoch() / 1ms, hours(-1));
  EXPECT_EQ(GetTime::GetTimeStamp(true), expected);

  // Today's midnight, local: 2024-03-05 00:00 at UTC+8 is 2024-03-04 16:00 UTC.
  const std::int64_t midnightUtc8 = (sys_days(2024y / 3 / 4) + 16h).time_since_epoch() / 1s;
  FixNow((sys_days(2024y / 3 / 5) + 5h).time_since_epoch() / 1ms, hours(8));
  EXPECT_EQ(GetTime::GetTodayTimeStamp(true), midnightUtc8);
  EXPECT_EQ(GetTime::GetTodayTimeStamp(false), midnightUtc8 * 1000);
  // Just after local midnight the day is already the new one.
  FixNow((sys_days(2024y / 3 / 4) + 16h + 1s).time_since_epoch() / 1ms, hours(8));
  EXPECT_EQ(GetTime::GetTodayTimeStamp(true), midnightUtc8);
}

TEST_F(GetTimeTest, TotalAndToTicksRoundTrip) {
  struct Case {
    GetTime::LocalTime time;
    std::int64_t seconds;
  };
  const Case cases[] = {
      {GetTime::FromCivil(1970, 1, 1, 8), 0},
      {GetTime::FromCivil(1970, 1, 1), -28'800},
      {GetTime::FromCivil(2015, 6, 1), 1'433'088'000},
      {GetTime::FromCivil(2000, 2, 29, 12, 30, 15), 951'798'615},
      {GetTime::FromCivil(1960, 12, 31, 23, 59, 59), -284'025'601},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetTime::Total(c.time, true), c.seconds);
    EXPECT_EQ(GetTime::ToTicks(c.seconds, true), c.time);
    EXPECT_EQ(GetTime::Total(c.time, false), c.seconds * 1000);
    EXPECT_EQ(GetTime::ToTicks(c.seconds * 1000, false), c.time);
  }
  const auto withMillis = GetTime::FromCivil(2019, 8, 7, 6, 5, 4, 321);
  EXPECT_EQ(GetTime::ToTicks(GetTime::Total(withMillis, false), false), withMillis);
  EXPECT_THROW(GetTime::FromCivil(2019, 2, 29), std::invalid_argument);
}

TEST_F(GetTimeTest, WithoutAnInjectedSourceNowIsTheEngineWallClock) {
  GetTime::UseNowSource(nullptr);
  engine::Runtime::Reset();
  auto& clock = engine::Runtime::Get().clock();
  clock.SetLocalNow(system_clock::time_point(seconds(1'700'000'000)), hours(8));
  EXPECT_EQ(GetTime::GetTimeStamp(true), 1'700'000'000);
  engine::Runtime::Get().Step(1.5);  // the virtual wall clock advances with the frames
  EXPECT_EQ(GetTime::GetTimeStamp(false), 1'700'000'001'500);
  engine::Runtime::Reset();
}

}  // namespace
