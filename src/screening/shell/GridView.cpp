/*
 * Lays out square cells in a pooled list for the grid games, packs colours into bytes, and puts
 * the look chosen in GameTips on a result screen's text and loader.
 */
#include "screening/shell/GridView.h"

#include <algorithm>
#include <cmath>

#include "gui/GList.h"
#include "gui/GLoader.h"
#include "gui/GTextField.h"
#include "screening/shell/GameTips.h"

namespace screening {

void FillGrid(gui::GList& list, LevelEntry entry, double side, double gap, double centreX,
              double centreY, const std::function<void(int k, gui::GObject& cell)>& fill) {
  list.SetColumnGap(gap);
  list.SetLineGap(gap);
  list.SetColumnCount(entry.columns);
  list.RemoveChildrenToPool();
  for (int k = 0; k < entry.Cells(); ++k) {
    gui::GObject* cell = list.AddItemFromPool();
    if (!cell) continue;
    // A pooled cell may still carry the scale and size of its last use, so both are reset before
    // `fill` dresses it.
    cell->SetScale(1, 1);
    cell->SetSize(side, side);
    if (fill) fill(k, *cell);
  }
  list.Relayout();
  // Gaps lie only between cells: 3 columns of 100 with gap 10 make 320, and centreX 360 then puts
  // the left edge at 200.
  const double width = side * entry.columns + gap * (entry.columns - 1);
  const double height = side * entry.rows + gap * (entry.rows - 1);
  list.SetSize(width, height);
  list.SetXY(std::round(centreX - width / 2), std::round(centreY - height / 2));
}

unsigned ColorBytes(float r, float g, float b) {
  auto byte = [](float v) {
    return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  // Red takes the top byte and alpha is fixed at full: (1, 0.5, 0) gives 0xFF8000FF.
  return (byte(r) << 24) | (byte(g) << 16) | (byte(b) << 8) | 0xFFu;
}

}  // namespace screening

namespace screening {

void ShowResultLook(gui::GTextField* tips, gui::GLoader* badge, std::int32_t level) {
  const ResultLook look = ResultLookFor(level);
  if (tips) tips->SetText(look.tips);
  if (badge) badge->SetURL(BadgeUrl(look));
}

}  // namespace screening
