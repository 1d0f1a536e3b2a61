/*
 * Turns a user's stored tests into table rows, CSV text, chart points and a PDF. Rows keeps every
 * test, while Chart first reduces the list to days through HistoryRows::Days, so the table can
 * have more entries than the curves have points. WritePdf calls both itself, whereas Csv takes the
 * rows from its caller. The chart points are fractions from 0 to 1, which leaves each drawer free
 * to choose its own size.
 */
#include "users/AcuityReport.h"

#include <algorithm>
#include <cstdio>

#include "acuity/E.h"
#include "data/DataClock.h"
#include "engine/PdfDocument.h"
#include "users/CalendarRules.h"
#include "users/HistoryRows.h"

namespace users {
namespace {

std::string DateOf(std::int64_t seconds) {
  return CalendarRules::DisplayText(CalendarRules::DateOf(seconds));
}

std::string ChartName(const std::string& chart) {
  if (chart == "E") return "E字视力表";
  if (chart == "C") return "C字视力表";
  return "未记录";
}

double ChartY(std::int32_t line) {
  const double value = acuity::E::ENorm[static_cast<std::size_t>(std::clamp(line, 0, 13))];
  return (value - AcuityReport::kChartMin) / (AcuityReport::kChartMax - AcuityReport::kChartMin);
}

// A CSV field, quoted when it holds a separator, a quote or a line break.
std::string Field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    // A quote inside the field is doubled, so a"b is written as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

// The rows keep the order of user.list; WritePdf relies on that order when it takes the last row
// as the latest test.
std::vector<ReportRow> AcuityReport::Rows(const data::UserInfo& user) {
  std::vector<ReportRow> rows;
  for (const auto& test : user.list) {
    rows.push_back({test.time, DateOf(test.time), ChartName(test.chart), test.distance,
                    test.glasses, test.right, test.left});
  }
  return rows;
}

std::string AcuityReport::Csv(const std::vector<ReportRow>& rows) {
  std::string out = "日期,视力表,距离,戴镜,右眼(五分),右眼(小数),左眼(五分),左眼(小数)\r\n";
  for (const ReportRow& r : rows) {
    // The order of the fields has to follow the heading above. The texts go through Field, while
    // the yes/no word and the scores are appended as they are.
    out += Field(r.date) + "," + Field(r.chart) + "," + Field(r.distance) + "," +
           (r.glasses ? "是" : "否") + "," + acuity::E::GetNore(r.right) + "," +
           acuity::E::DecimalText(r.right) + "," + acuity::E::GetNore(r.left) + "," +
           acuity::E::DecimalText(r.left) + "\r\n";
  }
  return out;
}

ChartSeries AcuityReport::Chart(const data::UserInfo& user) {
  ChartSeries series;
  const auto days = HistoryRows::Days(user.list);
  // Without tests both point lists stay empty, which is how the drawers recognise that there is
  // nothing to plot.
  if (days.empty()) return series;
  // Positions are measured from midnight to midnight, so the hour of a test does not shift its
  // point.
  const std::int64_t first = data::DataClock::MidnightOf(days.front().time);
  const std::int64_t last = data::DataClock::MidnightOf(days.back().time);
  series.firstDate = DateOf(days.front().time);
  series.lastDate = DateOf(days.back().time);
  for (const auto& day : days) {
    const std::int64_t at = data::DataClock::MidnightOf(day.time);
    // A single test day would divide zero by zero, so its point is put in the middle. Tests on
    // days 0, 3 and 12 get x = 0, 0.25 and 1; the cast to double keeps the division from dropping
    // the fraction.
    const double x = last == first ? 0.5 : static_cast<double>(at - first) / (last - first);
    series.right.push_back({x, ChartY(day.right), day.right});
    series.left.push_back({x, ChartY(day.left), day.left});
  }
  return series;
}

std::string AcuityReport::FileStem(const std::string& name, const std::string& today) {
  std::string safe;
  // The bytes are read as unsigned because those of a Chinese character are 0x80 or above; as
  // signed values they would be negative and pass for control characters.
  for (unsigned char c : name) {
    // Separators, control characters and the characters other systems refuse become "_".
    if (c < 0x20 || c == 0x7F ||
        std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) {
      safe += '_';
    } else {
      safe += static_cast<char>(c);
    }
  }
  while (!safe.empty() && (safe.front() == '.' || safe.front() == ' ')) safe.erase(0, 1);
  // The limit counts bytes, not characters. One letter followed by 20 three-byte characters makes
  // 61 bytes; byte 60 lies inside the last character, so the cut moves back to 58 and leaves the
  // letter and 19 characters.
  if (safe.size() > 60) {
    // Cut at a character's start, never inside one.
    std::size_t cut = 60;
    while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
    safe.resize(cut);
  }
  // Reached by an empty name and by one made only of dots and spaces, which the trimming above
  // removes completely.
  if (safe.empty()) safe = "孩子";
  return "视力报告-" + safe + "-" + today;
}

// Fails at two points, when the document cannot be opened and when it cannot be finished; `error`
// is set only then. In between, everything is placed by absolute coordinates, with y growing down
// the page.
bool AcuityReport::WritePdf(const std::string& path, const data::UserInfo& user,
                            const ReportFacts& facts, std::string& error) {
  using engine::PdfColor;
  engine::PdfDocument pdf(path);
  if (!pdf.ok()) {
    // The path stands in when the document gives no reason of its own.
    error = pdf.error().empty() ? "cannot open " + path : pdf.error();
    return false;
  }
  const PdfColor ink = PdfColor::Hex(0x233344), grey = PdfColor::Hex(0x7A8FA3),
                 rightEye = PdfColor::Hex(0xE0661C), leftEye = PdfColor::Hex(0x1E78C8),
                 rule = PdfColor::Hex(0xCFE2F5);
  const double x0 = 18, width = 174;
  pdf.Text(x0, 22, 20, "Ovisel 视力筛查报告", true, PdfColor::Hex(0x1E78C8));
  pdf.Text(x0 + width, 22, 9, "导出日期 " + facts.today, false, grey, 2);
  pdf.Line(x0, 26, x0 + width, 26, 0.4, rule);

  const auto rows = Rows(user);
  // The empty case has to be tested first, since back() on an empty vector is undefined.
  const std::string glasses =
      rows.empty() ? "未检测"
                   : (rows.back().glasses ? "最近一次检测时戴镜" : "最近一次检测时未戴镜");
  // Zero means that no birthday was entered. A date converted by CalendarRules::MidnightSeconds
  // cannot collide with it, because local midnight is eight hours away from the time base.
  const std::string birthday =
      user.birthday != 0 ? CalendarRules::DisplayText(CalendarRules::DateOf(user.birthday))
                         : "未填写";
  pdf.Text(x0, 35, 11,
           "姓名：" + user.name + "　　性别：" + user.gender + "　　年龄：" +
               std::to_string(user.age()) + "岁（出生日期 " + birthday + "）",
           false, ink);
  pdf.Text(x0, 42, 11, "眼镜：" + glasses + "　　检测次数：" + std::to_string(rows.size()), false,
           ink);
  char density[64];
  std::snprintf(density, sizeof density, "%.0f dpi", facts.ydpi);
  pdf.Text(x0, 49, 11,
           "设备：" + (facts.device.empty() ? std::string("未知") : facts.device) +
               "　　屏幕像素密度：" + density +
               (facts.calibrated ? "（已用银行卡校准）" : "（视力表按此密度绘制）"),
           false, ink);

  // The chart: both eyes on the 5-point scale over the test days.
  const double cx = x0 + 12, cy = 60, cw = width - 16, ch = 78;
  pdf.Text(x0, cy - 3, 12, "视力变化", true, ink);
  const ChartSeries series = Chart(user);
  for (int line = 0; line <= 13; ++line) {
    // The scale is turned over as on screen: ChartY 0 falls on 60 + 78 = 138 and ChartY 1 on 60.
    const double y = cy + ch - ch * ChartY(line);
    pdf.Line(cx, y, cx + cw, y, line % 5 == 0 ? 0.3 : 0.15, rule);
    pdf.Text(cx - 2, y + 1.2, 7, acuity::E::GetNore(line), false, grey, 2);
  }
  if (series.lastDate == series.firstDate) {
    pdf.Text(cx + cw / 2, cy + ch + 5, 7, series.firstDate, false, grey, 1);
  } else {
    pdf.Text(cx, cy + ch + 5, 7, series.firstDate, false, grey, 0);
    pdf.Text(cx + cw, cy + ch + 5, 7, series.lastDate, false, grey, 2);
  }
  auto plot = [&](const std::vector<ChartPoint>& points, PdfColor color) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double x = cx + cw * points[i].x, y = cy + ch - ch * points[i].y;
      if (i > 0) {
        pdf.Line(cx + cw * points[i - 1].x, cy + ch - ch * points[i - 1].y, x, y, 0.6, color);
      }
      pdf.Dot(x, y, 1.1, color);
    }
  };
  plot(series.right, rightEye);
  plot(series.left, leftEye);
  pdf.Rect(cx + cw - 46, cy + 2, 5, 1.2, rightEye);
  pdf.Text(cx + cw - 39, cy + 3.5, 8, "右眼", false, ink);
  pdf.Rect(cx + cw - 24, cy + 2, 5, 1.2, leftEye);
  pdf.Text(cx + cw - 17, cy + 3.5, 8, "左眼", false, ink);
  if (series.right.empty())
    pdf.Text(cx + cw / 2, cy + ch / 2, 11, "还没有检测记录", false, grey, 1);

  // The table of tests, continued on a second page when it is long.
  const double columns[] = {0, 26, 50, 66, 80, 104, 128, 152};
  const char* heads[] = {"日期",       "视力表",     "距离",       "戴镜",
                         "右眼(五分)", "右眼(小数)", "左眼(五分)", "左眼(小数)"};
  double y = cy + ch + 21;
  auto header = [&](double at) {
    pdf.Rect(x0, at - 4.5, width, 6.5, PdfColor::Hex(0xE3F0FC));
    for (int i = 0; i < 8; ++i) pdf.Text(x0 + 2 + columns[i], at, 9, heads[i], true, ink);
  };
  pdf.Text(x0, y - 8, 12, "检测记录", true, ink);
  header(y);
  y += 6.5;
  // Rows stop 28 above the page's lower edge, which leaves room for the screening note at 14.
  const double bottom = engine::PdfDocument::kPageHeight - 28;
  int page = 1;
  for (const ReportRow& r : rows) {
    // Tested before a row is drawn, so a table that exactly fills the first page does not open an
    // empty second one.
    if (y > bottom) {
      if (page == 2) {
        pdf.Text(x0, y, 8, "（更早的记录见导出的表格文件）", false, grey);
        break;
      }
      pdf.NewPage();
      ++page;
      // The new page repeats the header at 24, and its first row follows at 30.5.
      y = 24;
      header(y);
      y += 6.5;
    }
    const std::string cells[] = {r.date,
                                 r.chart,
                                 r.distance,
                                 r.glasses ? "是" : "否",
                                 acuity::E::GetNore(r.right),
                                 acuity::E::DecimalText(r.right),
                                 acuity::E::GetNore(r.left),
                                 acuity::E::DecimalText(r.left)};
    for (int i = 0; i < 8; ++i) pdf.Text(x0 + 2 + columns[i], y, 9, cells[i], false, ink);
    pdf.Line(x0, y + 2, x0 + width, y + 2, 0.15, rule);
    y += 6.5;
  }
  // Written once, after the table, and therefore on the page where the table ended.
  pdf.Text(x0, engine::PdfDocument::kPageHeight - 14, 9, kScreeningNote, false, grey);
  // A document that opened well can still fail here, so success is reported only after this step.
  if (!pdf.Finish()) {
    error = pdf.error();
    return false;
  }
  return true;
}

}  // namespace users
