// Calendar arithmetic of the profile editor's date picker and of the stored birthdays: the
// Gregorian leap-year rule, the picker's row counts and the conversion of a picked date to the
// stored seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace users {

struct CivilDate {
  int year = 1970;
  int month = 1;
  int day = 1;

  bool operator==(const CivilDate&) const = default;
};

class CalendarRules {
 public:
  // The picker's first year.
  static constexpr int kFirstYear = 1970;

  // Gregorian: every 4th year, except centuries not divisible by 400 (2000 is leap, 2100 not).
  static bool IsLeapYear(int year);
  // Days in month 1..12 of `year`; 0 for a month outside 1..12.
  static int DaysInMonth(int year, int month);
  static bool Exists(const CivilDate& date);

  // Rows of the year column: 1970 up to and including the current year.
  static int YearRows(int currentYear);
  // Rows of the month column for the selected year.
  static int MonthRows(int year, const CivilDate& today);
  // Rows of the day column for the selected year and month; `previous` when the month is not
  // one of 1..12 (the count stays as it was).
  static int DayRows(int year, int month, int previous, const CivilDate& today);

  // The picker's answer: plain numbers without leading zeros ("2015-3-7").
  static std::string PickedText(const CivilDate& date);
  // The form's display of a stored birthday: "yyyy-MM-dd".
  static std::string DisplayText(const CivilDate& date);
  // Reads "y-m-d" (with or without leading zeros); none for fewer than three parts, a part that
  // is not a whole number, or a date that does not exist.
  static std::optional<CivilDate> Parse(std::string_view text);

  // Local midnight of `date` as seconds since the time base (1970-01-01 08:00 local).
  static std::int64_t MidnightSeconds(const CivilDate& date);
  // The local date that holds `seconds` (seconds since the time base).
  static CivilDate DateOf(std::int64_t seconds);
};

}  // namespace users
