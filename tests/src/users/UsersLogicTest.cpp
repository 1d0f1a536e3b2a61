// The family records' rules without a screen: the date picker's calendar, the profile form, the
// history reduction, the training figures, the vision file's small buttons and the phone mask.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "users/CalendarRules.h"
#include "users/FamilyCards.h"
#include "users/HistoryRows.h"
#include "users/ProfileForm.h"
#include "users/TrainingFigures.h"

namespace {

using users::CalendarRules;
using users::CivilDate;

TEST(CalendarRulesTest, LeapYearsFollowTheGregorianRule) {
  struct Case {
    int year;
    bool leap;
  };
  // 2100 and 1900 divide by 100 but not by 400, so they are common years; 2000 and 2400 divide by
  // 400 and keep the leap day.
  for (const Case c : {Case{2015, false}, Case{2016, true}, Case{2000, true}, Case{2100, false},
                       Case{1900, false}, Case{2400, true}, Case{2024, true}}) {
    EXPECT_EQ(CalendarRules::IsLeapYear(c.year), c.leap) << c.year;
  }
}

TEST(CalendarRulesTest, PickerRowsNeverOfferADayAfterToday) {
  const CivilDate today{2026, 12, 24};
  // 1970 to 2026, both ends counted, makes 57 rows.
  EXPECT_EQ(CalendarRules::YearRows(2026), 57);
  struct Case {
    int year, month, previous, months, days;
  };
  // The value in previous matters only in the last case, where 27 stays 27; elsewhere the 31
  // passed in is replaced by a count worked out from the date.
  for (const Case c : {
           Case{2026, 12, 31, 12, 24},  // this month: as many days as today's date
           Case{2026, 2, 31, 12, 28},   // this year, another month: its own length
           Case{2015, 2, 31, 12, 28}, Case{2016, 2, 31, 12, 29},
           Case{2100, 2, 31, 12, 28},  // a century that is not a leap year
           Case{2000, 2, 31, 12, 29}, Case{2001, 4, 31, 12, 30},
           Case{2001, 13, 27, 12, 27},  // no such month: the count stays
       }) {
    EXPECT_EQ(CalendarRules::MonthRows(c.year, today), c.months) << c.year << "-" << c.month;
    EXPECT_EQ(CalendarRules::DayRows(c.year, c.month, c.previous, today), c.days)
        << c.year << "-" << c.month;
  }
  // In the current year the months stop at today's month: three rows in March.
  EXPECT_EQ(CalendarRules::MonthRows(2026, CivilDate{2026, 3, 1}), 3);
}

TEST(CalendarRulesTest, PickedDatesRoundTripThroughTheStoredSeconds) {
  const auto date = CalendarRules::Parse("2015-3-7");
  ASSERT_TRUE(date);
  EXPECT_EQ(CalendarRules::PickedText(*date), "2015-3-7");
  const auto seconds = CalendarRules::MidnightSeconds(*date);
  EXPECT_EQ(CalendarRules::DateOf(seconds), (CivilDate{2015, 3, 7}));
  EXPECT_EQ(CalendarRules::DateOf(seconds + 86399), (CivilDate{2015, 3, 7}));
  EXPECT_EQ(CalendarRules::DisplayText(CalendarRules::DateOf(seconds)), "2015-03-07");
  // The time base is 08:00 of 1970-01-01: its midnight lies 8 hours before it.
  EXPECT_EQ(CalendarRules::MidnightSeconds({1970, 1, 1}), -8 * 3600);
  // Leading zeros make no difference to Parse, so it reads both the picked and the displayed form.
  EXPECT_EQ(CalendarRules::Parse("2015-03-07"), date);
  for (const char* bad : {"2015-3", "2015-02-30", "2015-x-7", "", "2015--7", "2100-2-29"}) {
    EXPECT_FALSE(CalendarRules::Parse(bad)) << bad;
  }
}

// The values are positional, so their order has to match the members of ProfileFields.
users::ProfileFields Complete() {
  return {"小明", "男", "ui://Basics/eyetest_image_head3", "2015-3-7", "150", "40", "实验小学"};
}

TEST(ProfileFormTest, ChecksEveryValueBeforeReadingIt) {
  auto fields = Complete();
  const auto ok = users::ProfileForm::Read(fields);
  ASSERT_EQ(ok.check, users::FormCheck::Ok);
  EXPECT_EQ(ok.profile.height, 150);
  EXPECT_EQ(ok.profile.bodyWeight, 40);
  EXPECT_EQ(ok.profile.birthday, CalendarRules::MidnightSeconds({2015, 3, 7}));

  // A pointer to member lets the table name the field to spoil; every case starts from a fresh
  // complete form, so the result can only come from that field.
  struct Case {
    std::string users::ProfileFields::*field;
    const char* value;
    users::FormCheck expected;
  };
  using F = users::ProfileFields;
  // Empty fields count as incomplete, filled ones that do not parse as malformed. Height and
  // weight must be plain whole numbers: a unit, a decimal point or a minus sign is refused.
  for (const Case c : {Case{&F::name, "", users::FormCheck::Incomplete},
                       Case{&F::hand, "", users::FormCheck::Incomplete},
                       Case{&F::school, "", users::FormCheck::Incomplete},
                       Case{&F::height, "150cm", users::FormCheck::Malformed},
                       Case{&F::bodyWeight, "4.5", users::FormCheck::Malformed},
                       Case{&F::height, "-3", users::FormCheck::Malformed},
                       Case{&F::birthday, "2015-3", users::FormCheck::Malformed},
                       Case{&F::birthday, "2015-2-29", users::FormCheck::Malformed}}) {
    auto f = Complete();
    f.*c.field = c.value;
    EXPECT_EQ(users::ProfileForm::Read(f).check, c.expected) << c.value;
  }
}

TEST(ProfileFormTest, AddingMakesTheFirstUserCurrentAndEditingKeepsResults) {
  data::UserInfoLst list;
  const auto profile = users::ProfileForm::Read(Complete()).profile;
  // Index -1 adds a user, an existing index edits that user, and an index past the list, like the
  // 3 further down, returns false.
  ASSERT_TRUE(users::ProfileForm::Apply(list, -1, profile));
  EXPECT_EQ(list.index, 0);
  list.users[0].left = 9;
  list.users[0].list.push_back(data::UserTest{});
  auto edited = profile;
  edited.name = "小红";
  // This 0 must not reach the stored user: editing keeps the 9 and the one test recorded there.
  edited.left = 0;
  ASSERT_TRUE(users::ProfileForm::Apply(list, 0, edited));
  ASSERT_EQ(list.users.size(), 1u);
  EXPECT_EQ(list.users[0].name, "小红");
  EXPECT_EQ(list.users[0].left, 9);
  EXPECT_EQ(list.users[0].list.size(), 1u);
  EXPECT_FALSE(users::ProfileForm::Apply(list, 3, edited));

  const auto fields = users::ProfileForm::FieldsOf(list.users[0]);
  EXPECT_EQ(fields.birthday, "2015-03-07");
  EXPECT_EQ(users::ProfileForm::AvatarNumber(fields.hand), 3);
  EXPECT_EQ(users::ProfileForm::AvatarNumber("ui://Basics/card"), -1);
  EXPECT_EQ(users::ProfileForm::AvatarAddress(4), "ui://Basics/eyetest_image_head4");
}

data::UserTest TestOn(int day, int hour, int left, int right) {
  data::UserTest t;
  t.time = CalendarRules::MidnightSeconds({2026, 1, day}) + hour * 3600;
  t.left = left;
  t.right = right;
  return t;
}

TEST(HistoryRowsTest, OneRowPerDayTheBestTestWinningTiesGoingToTheLater) {
  // Sums 18, 20, 20 on one day: the third test; the next day a second row.
  std::vector<data::UserTest> tests{TestOn(5, 8, 9, 9), TestOn(5, 9, 10, 10), TestOn(5, 23, 12, 8),
                                    TestOn(6, 0, 3, 3)};
  const auto rows = users::HistoryRows::Rows(tests);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, 1);
  // The tests at index 1 and 2 tie at 20 (10 + 10 and 12 + 8), so the later one at 23:00 wins; the
  // test at 00:00 already belongs to the next day.
  EXPECT_EQ(rows[0].test, tests[2]);
  EXPECT_EQ(rows[1].test, tests[3]);

  std::vector<data::UserTest> many;
  for (int day = 1; day <= 25; ++day) many.push_back(TestOn(day, 10, 5, 5));
  const auto last = users::HistoryRows::Rows(many);
  // Only the last ten days are returned, but they keep their numbers from the full count: 25 days
  // give 16 to 25.
  ASSERT_EQ(last.size(), 10u);
  EXPECT_EQ(last.front().number, 16);
  EXPECT_EQ(last.back().number, 25);
  EXPECT_TRUE(users::HistoryRows::Rows({}).empty());
}

TEST(TrainingFiguresTest, TheLastDayGivesTheFiguresAndUnknownItemsAreSkipped) {
  const std::vector<users::CatalogueEntryFacts> catalogue{{2, 8}, {0, 5}, {2, 3}, {1, 4}};
  data::UserTestInfo record;
  record.list.push_back({CalendarRules::MidnightSeconds({2026, 1, 1}), {101, 201}});
  record.list.push_back({CalendarRules::MidnightSeconds({2026, 1, 2}),
                         {101, 102, 103, 201, 202, 203, 301, 950, 5, 401}});
  // The hundreds of an item number pick the entry, counted from 1: 101 to 103 belong to the first,
  // 301 to the third. Entries whose first value is 2 show a percentage of their second value (1 of
  // 3 is 33%), those with 0 or 1 a plain count. 950 and 5 point to no entry and land in skipped.
  // The earlier day adds to days but not to the figures.
  const auto row = users::TrainingFigures::Row(record, catalogue);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->days, 2);
  EXPECT_EQ(row->lastDay, record.list.back().time);
  EXPECT_EQ(row->figures[0], "37%");  // 3 of 8, 37.5 cut to 37
  EXPECT_EQ(row->figures[1], "3次");
  EXPECT_EQ(row->figures[2], "33%");
  EXPECT_EQ(row->figures[3], "1次");
  EXPECT_EQ(row->skipped, (std::vector<std::int32_t>{950, 5}));

  EXPECT_FALSE(users::TrainingFigures::Row(std::nullopt, catalogue));
  EXPECT_FALSE(users::TrainingFigures::Row(data::UserTestInfo{}, catalogue));
  // A catalogue with a single entry leaves the second figure empty, although the record has items
  // for it.
  const auto shortCatalogue = users::TrainingFigures::Row(record, {{0, 1}});
  ASSERT_TRUE(shortCatalogue);
  EXPECT_EQ(shortCatalogue->figures[1], "");
}

TEST(FamilyCardsTest, SmallButtonsShowTheOtherUsersThenAdd) {
  struct Case {
    int current, count;
    std::vector<int> shown;
  };
  // The current user is left out and the rest keep their order, so with user 2 of 4 current the
  // buttons hold 0, 1 and 3. -1 marks a button with no user behind it.
  for (const Case& c : {Case{2, 4, {0, 1, 3}}, Case{0, 2, {1, -1, -1}}, Case{1, 2, {0, -1, -1}},
                        Case{-1, 0, {-1, -1, -1}}, Case{3, 4, {0, 1, 2}}}) {
    for (int place = 0; place < users::FamilyCards::kSmallButtons; ++place) {
      EXPECT_EQ(users::FamilyCards::SmallButtonUser(place, c.current, c.count),
                c.shown[static_cast<std::size_t>(place)])
          << "current " << c.current << " place " << place;
    }
  }
  EXPECT_TRUE(users::FamilyCards::CanAdd(3));
  EXPECT_FALSE(users::FamilyCards::CanAdd(4));
}

TEST(PhoneMaskTest, ElevenDigitRunsKeepTheirEnds) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The first and last three digits of eleven stay and five stars cover the rest. Ten digits are
  // left alone, 22 in a row are masked as two runs, and text before the digits passes through.
  for (const Case c :
       {Case{"13812345678", "138*****678"}, Case{"", ""}, Case{"1381234567", "1381234567"},
        Case{"1381234567813812345678", "138*****678138*****678"},
        Case{"电话13812345678", "电话138*****678"}}) {
    EXPECT_EQ(users::PhoneMask::Mask(c.in), c.out) << c.in;
  }
}

}  // namespace
