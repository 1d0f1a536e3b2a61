/*
 * Builds the chart out of ordinary GUI objects added to the box, so redrawing means removing them
 * and building them again. Draw lays out the grid, then the dates, the two curves and the legend,
 * using Label, Segment and Dot for each piece. The points arrive as fractions of the plot area;
 * Draw alone turns them into box coordinates.
 */
#include "users/AcuityChartView.h"

#include <cmath>
#include <memory>
#include <string>

#include "acuity/E.h"
#include "gui/GComponent.h"
#include "gui/GGraph.h"
#include "gui/GTextField.h"

namespace users {
namespace {

constexpr gui::Color kRightEye = 0xE0661CFFu;
constexpr gui::Color kLeftEye = 0x1E78C8FFu;
constexpr gui::Color kRule = 0xCFE2F5FFu;
constexpr gui::Color kInk = 0x5E7A94FFu;

void Label(gui::GComponent* box, double x, double y, double w, const std::string& text,
           gui::AlignType align, int size = 24) {
  auto t = std::make_shared<gui::GTextField>();
  t->SetFontSize(size);
  t->SetColor(kInk);
  t->SetSingleLine(true);
  t->SetAutoSize(gui::AutoSizeType::None);
  t->SetAlign(align);
  t->SetSize(w, size * 1.4);
  t->SetXY(x, y);
  t->SetText(text);
  t->SetTouchable(false);
  box->AddChild(t);
}

// A line is a rectangle turned about the middle of its left edge, which sits on the first point.
// From (0, 0) to (30, 40) it is 50 long and turned by about 53 degrees. The minimum length of 1
// keeps two coinciding points from giving a rectangle without width.
void Segment(gui::GComponent* box, double x1, double y1, double x2, double y2, double thick,
             gui::Color color) {
  const double length = std::hypot(x2 - x1, y2 - y1);
  auto g = std::make_shared<gui::GGraph>();
  g->DrawRect(std::max(length, 1.0), thick, 0, 0, color);
  g->SetPivot(0, 0.5, true);
  g->SetXY(x1, y1);
  g->SetRotation(std::atan2(y2 - y1, x2 - x1) * 180.0 / M_PI);
  g->SetTouchable(false);
  box->AddChild(g);
}

void Dot(gui::GComponent* box, double x, double y, double r, gui::Color color) {
  auto g = std::make_shared<gui::GGraph>();
  g->DrawEllipse(2 * r, 2 * r, color);
  g->SetXY(x - r, y - r);
  g->SetTouchable(false);
  box->AddChild(g);
}

}  // namespace

void AcuityChartView::Draw(gui::GComponent* box, const ChartSeries& series) {
  while (box->numChildren() > 1) box->RemoveChildAt(box->numChildren() - 1);
  // The margins are 110 on the left for the scale's labels, 50 on the right, 40 above and 70 below
  // for the dates.
  const double left = 110, top = 40, w = box->width() - 160, h = box->height() - 110;
  for (int line = 0; line <= 13; ++line) {
    // y grows downwards, so the value is subtracted from the bottom edge: kChartMin lands on top +
    // h and kChartMax on top.
    const double y = top + h -
                     h * (acuity::E::ENorm[line] - AcuityReport::kChartMin) /
                         (AcuityReport::kChartMax - AcuityReport::kChartMin);
    Segment(box, left, y, left + w, y, line % 5 == 0 ? 3 : 1.5, kRule);
    if (line % 2 == 0) {
      Label(box, 10, y - 17, 90, acuity::E::GetNore(line), gui::AlignType::Right);
    }
  }
  // Testing one eye is enough, because AcuityReport::Chart adds a point to both lists for each
  // day.
  if (series.right.empty()) {
    Label(box, left, top + h / 2 - 20, w, "还没有检测记录", gui::AlignType::Center, 36);
    return;
  }
  if (series.lastDate == series.firstDate) {
    Label(box, left + w / 2 - 120, top + h + 14, 240, series.firstDate, gui::AlignType::Center);
  } else {
    Label(box, left - 60, top + h + 14, 240, series.firstDate, gui::AlignType::Left);
    Label(box, left + w - 180, top + h + 14, 240, series.lastDate, gui::AlignType::Right);
  }
  auto plot = [&](const std::vector<ChartPoint>& points, gui::Color color) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double x = left + w * points[i].x, y = top + h - h * points[i].y;
      if (i > 0) {
        Segment(box, left + w * points[i - 1].x, top + h - h * points[i - 1].y, x, y, 5, color);
      }
    }
    // A second pass, so that the dots are added after all the segments they join.
    for (const ChartPoint& p : points) Dot(box, left + w * p.x, top + h - h * p.y, 10, color);
  };
  plot(series.right, kRightEye);
  plot(series.left, kLeftEye);
  Segment(box, left + w - 330, 20, left + w - 290, 20, 8, kRightEye);
  Label(box, left + w - 280, 3, 100, "右眼", gui::AlignType::Left);
  Segment(box, left + w - 160, 20, left + w - 120, 20, 8, kLeftEye);
  Label(box, left + w - 110, 3, 100, "左眼", gui::AlignType::Left);
}

}  // namespace users
