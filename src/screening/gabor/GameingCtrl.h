// The Gabor pair game's play screen: every picture of the grid occurs twice; two selected blocks
// with the same picture shrink away, and a grid cleared within 30 seconds is a level.
#pragma once

#include <cstdint>

#include "screening/gabor/GaborRules.h"
#include "screening/gabor/GaborTestGame.h"
#include "screening/shell/GameShell.h"
#include "ui/CtrlNames.h"
#include "ui/GaborTestBinder.h"

namespace GaborTest {

class GameingCtrl : public screening::GamePlay<GameingCtrl, pkg::GaborTest::UI_Gameing> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::GaborTest,
                                        .component = ui::ChildNames::Gameing};

  void Init() override;
  // Level set-up: a new grid of pairs for `level`.
  void UpdateLevelInfo();
  void onClickItem(gui::EventContext& context);
  // The grid is cleared: next level, full time, a new grid.
  void LevelUpAction();

  // Ends the shrinks with the panel, then closes it.
  using GamePlay::Close;
  void Close(bool b) override;

  int RoundSeconds() const { return timeMax; }
  void OpenResult(ui::ParentCtrl* parent, std::int32_t result);
  const Board& board() const { return board_; }
  screening::LevelEntry entry() const { return entry_; }

 private:
  // Shrinks block `k` away; its end tells the board, which says when the grid is clear.
  void Shrink(int k);

  Board board_{{}};
  // What the shrink tweens belong to, apart from the panel's own animations.
  const char shrinks_ = 0;
  screening::LevelEntry entry_;
  double gridCentreY_ = 0;
};

}  // namespace GaborTest
