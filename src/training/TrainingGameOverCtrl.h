// The Training result screen, inside the entry screen: the score of the run, the best score and
// a badge by the score.
#pragma once

#include <cstdint>
#include <string_view>

#include "screening/shell/GameShell.h"
#include "training/TrainingCtrl.h"
#include "ui/CtrlNames.h"
#include "ui/TrainingBinder.h"

namespace training::Training {

class GameOverCtrl : public screening::GameResult<GameOverCtrl, pkg::Training::UI_GameOver> {
 public:
  static constexpr ui::PanelSpec kPanel{
      .package = ui::CtrlNames::Training,
      .component = ui::ChildNames::GameOver,
      .animType = ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd};  // 34
  static constexpr screening::GameSpec kGame = kTrainingGame;
  static constexpr std::string_view keyFraction = "Training.GameOver.fraction";

  // Handed the right answers (kept in `level`).
  using GameResult::GameResult;

  // The score of this run.
  std::int32_t fraction = 0;

  void OpenPlay(ui::ParentCtrl* parent);
  // The score, the best score, the badge, and the entry screen's best refreshed.
  void ShowLook();
};

}  // namespace training::Training
