/*
 * Plays the letter game: each draw is turned into a cell size, two letter pictures and an answer
 * cell, and a click leads to the next round or ends the run. A round leaves its pair index behind
 * for the next draw, and its column count and answer for judging clicks.
 */
#include "screening/distinguish/GameingCtrl.h"

#include "gui/GList.h"
#include "gui/GLoader.h"
#include "screening/distinguish/GameOverCtrl.h"
#include "screening/shell/GridView.h"

namespace DistinguishTest {

void GameingCtrl::Init() {
  LevelConfig::Rebuild();
  StartRun(kFirstRoundSeconds);
  UpdateLevelInfo();
  StartTick();
  ui::ChildCtrl::Init();
  binding()->m_panel->m_Lst_Box->onClickItem.Add([this](gui::EventContext& c) { onClickItem(c); });
}

void GameingCtrl::UpdateLevelInfo() {
  auto* p = binding()->m_panel;
  gui::GObject* board = p->m_Bg;
  round_ = NewRound(level, lastRandomNum);
  // Kept for the next call of NewRound, so that the same pair does not come twice in a row.
  lastRandomNum = round_.pairIndex;
  setColor = round_.setColor;
  // The size comes from the board m_Bg, not from the list, and the grid is centred on the board as
  // well.
  side_ = CellSide(board->width(), board->height(), round_.entry);
  const std::string common = "ui://DistinguishTest/" + LetterItem(round_.common);
  const std::string odd = "ui://DistinguishTest/" + LetterItem(round_.odd);
  const int columns = round_.entry.columns;
  screening::FillGrid(*p->m_Lst_Box, round_.entry, side_, interval, board->x() + board->width() / 2,
                      board->y() + board->height() / 2, [&](int k, gui::GObject& cell) {
                        auto* block = dynamic_cast<pkg::DistinguishTest::UI_ABCBlock*>(&cell);
                        if (!block || !block->m_icon) return;
                        const bool answer = screening::CellIdOfIndex(k, columns) == setColor;
                        block->m_icon->SetURL(answer ? odd : common);
                      });
}

void GameingCtrl::onClickItem(gui::EventContext& context) {
  if (Ended() || !context.data) return;
  const int k = binding()->m_panel->m_Lst_Box->GetChildIndex(context.data);
  if (k < 0) return;
  // A list index means a cell only together with a column count, so it must be that of the grid on
  // screen.
  if (screening::CellIdOfIndex(k, round_.entry.columns) != setColor) {
    GameOver();
    return;
  }
  // UpdateLevelInfo draws from level, so LevelUp comes first.
  LevelUp();
  UpdateLevelInfo();
}

void GameingCtrl::OpenResult(ui::ParentCtrl* parent, std::int32_t result) {
  GameOverCtrl::Instantiate(parent, result);
}

}  // namespace DistinguishTest
