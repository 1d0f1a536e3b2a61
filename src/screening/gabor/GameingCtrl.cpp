/*
 * Connects the board's rules to the list on screen. A click sends the list's whole selection to
 * the board; a pair starts two shrinks, and the shrink that empties the grid raises the level and
 * deals the next one. The run ends when the shell's countdown reaches 0, after which clicks and
 * finished shrinks are ignored.
 */
#include "screening/gabor/GameingCtrl.h"

#include "gui/GButton.h"
#include "gui/GList.h"
#include "gui/GLoader.h"
#include "gui/GTween.h"
#include "screening/gabor/GameOverCtrl.h"
#include "screening/shell/GridView.h"

namespace GaborTest {

void GameingCtrl::Init() {
  // The level table must be filled before UpdateLevelInfo looks up an entry; an empty table would
  // give a grid of 0 x 0.
  LevelConfig::Rebuild();
  StartRun(timeMax);
  ShowTime();
  gui::GList* list = binding()->m_panel->m_Lst_Box;
  // Taken once from the list's initial layout, so every later grid is placed around the same
  // height.
  gridCentreY_ = list->y() + list->height() / 2;
  UpdateLevelInfo();
  StartTick();
  ui::ChildCtrl::Init();
  list->onClickItem.Add([this](gui::EventContext& c) { onClickItem(c); });
}

void GameingCtrl::UpdateLevelInfo() {
  auto* p = binding()->m_panel;
  // A grid is only replaced once its last pair has gone; no shrink may reach the new one.
  gui::GTween::Kill(&shrinks_);
  entry_ = screening::EntryFor(LevelConfig::allLevel, level);
  board_ = Board(Deal(entry_.Cells()));
  const screening::SquareGrid grid = screening::SquareGridFor(entry_, interval);
  p->m_Lst_Box->ClearSelection();
  screening::FillGrid(*p->m_Lst_Box, entry_, grid.side, interval, p->width() / 2, gridCentreY_,
                      [&](int k, gui::GObject& cell) {
                        // Shrink turns touch off, and list cells may be reused, so it is turned on
                        // again for each new grid.
                        cell.SetTouchable(true);
                        auto* block = dynamic_cast<pkg::GaborTest::UI_GaborBlock*>(&cell);
                        if (!block || !block->m_icon) return;
                        block->SetSelected(false);
                        block->m_icon->SetURL("ui://GaborTest/" + PictureItem(board_.Picture(k)));
                      });
  if (auto* frame = p->m_Gr_Frame) {
    gui::GList* list = p->m_Lst_Box;
    // 80 larger and shifted by 40 leaves a border of 40 on every side of the list.
    frame->SetSize(list->width() + 80, list->height() + 80);
    frame->SetXY(list->x() - 40, list->y() - 40);
  }
}

void GameingCtrl::onClickItem(gui::EventContext&) {
  if (Ended()) return;
  gui::GList* list = binding()->m_panel->m_Lst_Box;
  const std::vector<int> selected = list->GetSelection();
  const Board::Outcome outcome = board_.Selected(selected);
  // With one live block and one shrinking block selected, only the shrinking one is dropped; the
  // live one waits for its partner.
  if (outcome == Board::Outcome::Selecting) {
    // A block that is already going cannot stay chosen.
    for (int k : selected) {
      if (!board_.Available(k)) list->RemoveSelection(k);
    }
    return;
  }
  // Both a pair and a mismatch start the next choice from an empty selection.
  list->ClearSelection();
  if (outcome == Board::Outcome::Pair) {
    for (int k : board_.LastPair()) Shrink(k);
  }
}

void GameingCtrl::Shrink(int k) {
  gui::GObject* block = binding()->m_panel->m_Lst_Box->GetChildAt(k);
  if (!block) return;
  block->SetTouchable(false);
  // Both blocks of a pair run their own tween at once, and other pairs can be matched meanwhile.
  // The shared target lets one Kill stop them all.
  gui::GTween::To(1.0, 0.0, kShrinkSeconds)
      ->SetEase(gui::EaseType::QuadIn)
      ->SetTarget(&shrinks_)
      ->OnUpdate([block](gui::GTweener& t) { block->SetScale(t.value(), t.value()); })
      ->OnComplete([this, k] {
        // The shrinks end with the panel (Close); a run that ended changes nothing.
        if (Ended()) return;
        if (board_.ShrinkDone(k)) LevelUpAction();
      });
}

// The tween callbacks hold a raw block pointer and this, so they are stopped before the panel
// closes.
void GameingCtrl::Close(bool b) {
  gui::GTween::Kill(&shrinks_);
  GamePlay::Close(b);
}

void GameingCtrl::LevelUpAction() {
  // The level must rise first, since UpdateLevelInfo picks the new grid by it.
  LevelUp();
  UpdateLevelInfo();
}

void GameingCtrl::OpenResult(ui::ParentCtrl* parent, std::int32_t result) {
  GameOverCtrl::Instantiate(parent, result);
}

}  // namespace GaborTest
