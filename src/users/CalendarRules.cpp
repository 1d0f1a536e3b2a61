/*
 * Converts between calendar dates and stored seconds by way of a count of days since 1970-01-01,
 * in whole numbers and with a fixed offset of eight hours. MidnightSeconds and DateOf are the two
 * directions. The month lengths serve both the picker's row counts and the check that Parse makes
 * on a typed or stored date. Nothing here keeps state or reads the clock; callers pass in today's
 * date.
 */
#include "users/CalendarRules.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace users {
namespace {

constexpr std::int64_t kDay = 86400;
// The time base lies eight hours after local midnight, so midnight of 1970-01-01 is -28800.
constexpr std::int64_t kBaseAfterMidnight = 8 * 3600;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day at the end; January and February belong
  // to the year before.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The reverse of DaysFromCivil. Day 0 becomes 719468, which is era 4 and day 135080 within it;
// that gives year 369 of the era and day 306 counted from 1 March, hence 1970-01-01.
CivilDate CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
  return {y, m, d};
}

// Plain division rounds towards zero, which would put times before 1970 on the wrong day: -1 /
// 86400 is 0, while this gives -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

bool CalendarRules::IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int CalendarRules::DaysInMonth(int year, int month) {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return IsLeapYear(year) ? 29 : 28;
    default:
      return 0;
  }
}

// A month outside 1 to 12 has 0 days, so no day passes and the month needs no test of its own. The
// year is not limited.
bool CalendarRules::Exists(const CivilDate& date) {
  return date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

int CalendarRules::YearRows(int currentYear) {
  return currentYear - kFirstYear + 1;
}

int CalendarRules::MonthRows(int year, const CivilDate& today) {
  return year == today.year ? today.month : 12;
}

// The current month ends at today, so the picker offers no future day. If today is 2024-05-10, May
// 2024 has 10 rows and May 2023 has 31.
int CalendarRules::DayRows(int year, int month, int previous, const CivilDate& today) {
  if (year == today.year && month == today.month) return today.day;
  const int days = DaysInMonth(year, month);
  return days == 0 ? previous : days;
}

std::string CalendarRules::PickedText(const CivilDate& date) {
  return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
         std::to_string(date.day);
}

std::string CalendarRules::DisplayText(const CivilDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::optional<CivilDate> CalendarRules::Parse(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Splits at every dash, so a leading minus gives an empty first part, which is refused below.
  // Parts after the third are ignored.
  while (true) {
    const std::size_t dash = text.find('-', start);
    parts.push_back(text.substr(start, dash == std::string_view::npos ? dash : dash - start));
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  if (parts.size() < 3) return std::nullopt;
  int values[3];
  for (int i = 0; i < 3; ++i) {
    const auto part = parts[static_cast<std::size_t>(i)];
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), values[i]);
    // The end must be the part's end, or "7a" would be read as 7. A number too large for an int is
    // reported in `error`.
    if (part.empty() || error != std::errc() || end != part.data() + part.size()) {
      return std::nullopt;
    }
  }
  const CivilDate date{values[0], values[1], values[2]};
  if (!Exists(date)) return std::nullopt;
  return date;
}

std::int64_t CalendarRules::MidnightSeconds(const CivilDate& date) {
  return DaysFromCivil(date.year, date.month, date.day) * kDay - kBaseAfterMidnight;
}

CivilDate CalendarRules::DateOf(std::int64_t seconds) {
  return CivilFromDays(FloorDiv(seconds + kBaseAfterMidnight, kDay));
}

}  // namespace users
