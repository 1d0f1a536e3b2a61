/*
 * Runs the colour game as a loop: a round is drawn for the current level and painted into the
 * list, and a click on a cell either moves on to the next round or ends the run. Clicks are judged
 * against round_ and setColor, so the grid on screen and the stored round have to change together,
 * as they do in UpdateLevelInfo.
 */
#include "screening/color/GameingCtrl.h"

#include "gui/GGraph.h"
#include "gui/GList.h"
#include "screening/color/GameOverCtrl.h"
#include "screening/shell/GridView.h"

namespace ColorTest {

void GameingCtrl::Init() {
  LevelConfig::Rebuild();
  StartRun(kRoundSeconds);
  gui::GList* list = binding()->m_panel->m_Lst_Box;
  // Measured once, before the first fill, so that grids of every size are centred on the same
  // height: y 300 and height 600 give 600.
  gridCentreY_ = list->y() + list->height() / 2;
  UpdateLevelInfo();
  StartTick();
  ui::ChildCtrl::Init();
  list->onClickItem.Add([this](gui::EventContext& c) { onClickItem(c); });
}

void GameingCtrl::UpdateLevelInfo() {
  round_ = NewRound(level);
  setColor = round_.setColor;
  auto* p = binding()->m_panel;
  const unsigned base = screening::ColorBytes(round_.base.r, round_.base.g, round_.base.b);
  const unsigned odd = screening::ColorBytes(round_.odd.r, round_.odd.g, round_.odd.b);
  const int columns = round_.entry.columns;
  screening::FillGrid(*p->m_Lst_Box, round_.entry, round_.grid.side, interval, p->width() / 2,
                      gridCentreY_, [&](int k, gui::GObject& cell) {
                        auto* block = dynamic_cast<pkg::ColorTest::UI_ColorBlock*>(&cell);
                        if (!block || !block->m_icon) return;
                        const bool answer = screening::CellIdOfIndex(k, columns) == setColor;
                        block->m_icon->SetColor(answer ? odd : base);
                      });
  // The frame behind the grid follows its size.
  if (auto* frame = p->m_Gr_Frame) {
    gui::GList* list = p->m_Lst_Box;
    // This leaves a margin of 40 on each side: the size grows by 80 while the corner moves back by
    // 40.
    frame->SetSize(list->width() + 80, list->height() + 80);
    frame->SetXY(list->x() - 40, list->y() - 40);
  }
}

void GameingCtrl::onClickItem(gui::EventContext& context) {
  if (Ended() || !context.data) return;
  gui::GList* list = binding()->m_panel->m_Lst_Box;
  const int k = list->GetChildIndex(context.data);
  if (k < 0) return;
  if (screening::CellIdOfIndex(k, round_.entry.columns) != setColor) {
    GameOver();
    return;
  }
  // The next round is drawn from level, so LevelUp has to come before UpdateLevelInfo.
  LevelUp();
  UpdateLevelInfo();
}

void GameingCtrl::OpenResult(ui::ParentCtrl* parent, std::int32_t result) {
  GameOverCtrl::Instantiate(parent, result);
}

}  // namespace ColorTest
