// A report of one child's acuity tests for the eye doctor: the table of tests as CSV, and a PDF
// with the profile, the table, a chart of both eyes over time, the device and the note that this
// is a screening, not a diagnosis. The chart's geometry serves the history panel too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Records.h"

namespace users {

struct ReportRow {
  std::int64_t time = 0;
  std::string date;   // yyyy-MM-dd
  std::string chart;  // "E字视力表", "C字视力表" or "未记录"
  std::string distance;
  bool glasses = false;
  std::int32_t right = 0;
  std::int32_t left = 0;
};

// A point of the chart: x from 0 (the first test day) to 1 (the last), y from 0 (4.0) to 1 (5.3).
struct ChartPoint {
  double x = 0;
  double y = 0;
  std::int32_t line = 0;
};

struct ChartSeries {
  std::vector<ChartPoint> right;
  std::vector<ChartPoint> left;
  std::string firstDate;
  std::string lastDate;
};

struct ReportFacts {
  std::string today;        // yyyy-MM-dd
  std::string device;       // the device's name
  double ydpi = 0;          // the density the optotypes were sized with
  bool calibrated = false;  // measured with the calibration card rather than as reported
};

class AcuityReport {
 public:
  static constexpr double kChartMin = 4.0;
  static constexpr double kChartMax = 5.3;
  static constexpr const char* kScreeningNote =
      "本报告记录的是在家用 Ovisel 做的视力筛查，只能作为参考，不能代替医院的检查和诊断。";

  // Every test, oldest first.
  static std::vector<ReportRow> Rows(const data::UserInfo& user);
  static std::string Csv(const std::vector<ReportRow>& rows);
  // One point per test day (the day's best test) for each eye.
  static ChartSeries Chart(const data::UserInfo& user);
  // A file name for the child's report without its extension, safe for any file system.
  static std::string FileStem(const std::string& name, const std::string& today);
  // Writes the PDF; false with the reason in `error`.
  static bool WritePdf(const std::string& path, const data::UserInfo& user,
                       const ReportFacts& facts, std::string& error);
};

}  // namespace users
