// The report for the eye doctor: the CSV table reads back as the stored tests, the PDF is a
// document a PDF reader renders, and the file name keeps the child's name but nothing that could
// leave the folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "acuity/E.h"
#include "users/AcuityReport.h"
#include "users/CalendarRules.h"

namespace {

namespace fs = std::filesystem;
using users::AcuityReport;

data::UserInfo Child() {
  data::UserInfo user;
  user.name = "小红, \"红红\"";
  user.gender = "女";
  user.birthday = users::CalendarRules::MidnightSeconds({2016, 3, 7});
  const int results[][2] = {{9, 8}, {10, 9}, {10, 10}, {11, 9}};
  for (int i = 0; i < 4; ++i) {
    data::UserTest t;
    // Days 1, 21, 41 and 61 of September: the last two count on MidnightSeconds carrying the
    // surplus over, to 11 and 31 October. 9 * 3600 puts each test at 09:00.
    t.time = users::CalendarRules::MidnightSeconds({2026, 9, 1 + 20 * i}) + 9 * 3600;
    t.distance = i % 2 ? "3m" : "50cm";
    t.glasses = i == 3;
    t.right = results[i][0];
    t.left = results[i][1];
    t.chart = i == 0 ? "" : (i == 1 ? "C" : "E");
    user.list.push_back(t);
  }
  return user;
}

// RFC 4180 reading: fields split at commas, quoted fields keep commas and doubled quotes.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  // Starts with one empty row so that rows.back() is valid from the first field on. Fields are
  // stored only at a comma or a newline, so the text has to end with a newline for its last field
  // to count.
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one: "1,5m ""x""" reads as 1,5m "x". Of the three
      // quotes at the end the first two form a pair, and the third, with no quote after it, closes
      // the field.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(field);
      field.clear();
    } else if (c == '\r') {
    } else if (c == '\n') {
      rows.back().push_back(field);
      field.clear();
      rows.emplace_back();
    } else {
      field += c;
    }
  }
  // The final newline has already opened a row that got no field; it is dropped so that the row
  // count matches the lines written.
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

TEST(AcuityReportTest, TheCsvReadsBackAsTheStoredTests) {
  const data::UserInfo user = Child();
  const auto table = ParseCsv(AcuityReport::Csv(AcuityReport::Rows(user)));
  ASSERT_EQ(table.size(), user.list.size() + 1);
  EXPECT_EQ(table[0][0], "日期");
  const char* charts[] = {"未记录", "C字视力表", "E字视力表", "E字视力表"};
  for (std::size_t i = 0; i < user.list.size(); ++i) {
    const auto& row = table[i + 1];
    const auto& t = user.list[i];
    ASSERT_EQ(row.size(), 8u);
    const auto date = users::CalendarRules::Parse(row[0]);
    ASSERT_TRUE(date);
    // The date column holds no time of day, so the 9 hours from Child are added before comparing
    // with the stored second.
    EXPECT_EQ(users::CalendarRules::MidnightSeconds(*date) + 9 * 3600, t.time);
    EXPECT_EQ(row[1], charts[i]);
    EXPECT_EQ(row[2], t.distance);
    EXPECT_EQ(row[3], t.glasses ? "是" : "否");
    EXPECT_EQ(row[4], acuity::E::GetNore(t.right));
    EXPECT_EQ(row[5], acuity::E::DecimalText(t.right));
    EXPECT_EQ(row[6], acuity::E::GetNore(t.left));
    EXPECT_EQ(row[7], acuity::E::DecimalText(t.left));
  }
  // A field with separators and quotes survives the round trip.
  const std::vector<users::ReportRow> odd = {
      {0, "2026-01-01", "E字视力表", "1,5m \"x\"", true, 0, 0}};
  EXPECT_EQ(ParseCsv(AcuityReport::Csv(odd))[1][2], "1,5m \"x\"");
}

TEST(AcuityReportTest, TheChartHasOnePointPerDayOnTheFivePointScale) {
  data::UserInfo user = Child();
  data::UserTest sameDay = user.list.back();
  // One hour later is still the same day, so the fifth test shares the fourth one's point and the
  // chart keeps four; its 13 beats the 11 there.
  sameDay.time += 3600;
  sameDay.right = 13;
  user.list.push_back(sameDay);
  const auto chart = AcuityReport::Chart(user);
  ASSERT_EQ(chart.right.size(), 4u);
  EXPECT_DOUBLE_EQ(chart.right.front().x, 0.0);
  EXPECT_DOUBLE_EQ(chart.right.back().x, 1.0);
  EXPECT_NEAR(chart.right.back().y, 1.0, 1e-6);  // 5.3, the day's best
  // Result 8 is 4.8 on a scale from 4.0 to 5.3, a span of 1.3: 0.8 / 1.3 is about 0.615.
  EXPECT_NEAR(chart.left.front().y, (4.8 - 4.0) / 1.3, 1e-6);
  EXPECT_EQ(chart.firstDate, "2026-09-01");
  EXPECT_TRUE(AcuityReport::Chart(data::UserInfo{}).right.empty());
}

TEST(AcuityReportTest, ThePdfIsADocumentAReaderRenders) {
  const fs::path dir = fs::temp_directory_path() / ("ovisel-report-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string pdf = (dir / "report.pdf").string();
  std::string error;
  users::ReportFacts facts{"2026-12-24", "test-host", 96, false};
  ASSERT_TRUE(AcuityReport::WritePdf(pdf, Child(), facts, error)) << error;
  std::ifstream in(pdf, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  if (std::system("command -v pdftoppm > /dev/null") != 0) {
    GTEST_SKIP() << "pdftoppm is not installed (scripts/install-deps.sh installs poppler-utils)";
  }
  const std::string cmd = "pdftoppm -r 40 -png '" + pdf + "' '" + (dir / "page").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // pdftoppm adds the page number to the prefix, padded to the width of the page count, so page-1
  // also means fewer than ten pages.
  EXPECT_TRUE(fs::exists(dir / "page-1.png"));
  // A folder that does not exist is an error, not a crash.
  EXPECT_FALSE(AcuityReport::WritePdf((dir / "none" / "r.pdf").string(), Child(), facts, error));
  EXPECT_FALSE(error.empty());
  fs::remove_all(dir);
}

TEST(AcuityReportTest, FileNamesKeepTheChildsNameButNoPathParts) {
  struct Case {
    const char* name;
    const char* stem;
  };
  const std::string longName(30, 'x');
  const std::string longChinese = std::string(58, 'y') + "红红";  // the cut falls inside 红
  // After 58 single-byte letters the first 红 takes bytes 59 to 61. A limit that falls inside it
  // must drop the whole character, since part of it would be broken UTF-8.
  EXPECT_EQ(AcuityReport::FileStem(longChinese, "d"), "视力报告-" + std::string(58, 'y') + "-d");
  EXPECT_EQ(AcuityReport::FileStem(longName, "d"), "视力报告-" + longName + "-d");
  // Slashes, backslashes and colons become underscores and leading dots go, so ../../etc/passwd
  // ends as _.._etc_passwd, with the inner dots kept. A name with nothing left, empty or only
  // dots, becomes 孩子.
  for (const Case c :
       {Case{"小红", "视力报告-小红-2026-12-24"},
        Case{"../../etc/passwd", "视力报告-_.._etc_passwd-2026-12-24"},
        Case{"a/b\\c:d", "视力报告-a_b_c_d-2026-12-24"}, Case{"", "视力报告-孩子-2026-12-24"},
        Case{"...", "视力报告-孩子-2026-12-24"}}) {
    EXPECT_EQ(AcuityReport::FileStem(c.name, "2026-12-24"), c.stem) << c.name;
  }
}

}  // namespace
