// The Training game's entry screen "Training", opened from the Game menu: how to play, the best
// score, and the start of a run inside it.
#pragma once

#include "screening/shell/GameShell.h"
#include "ui/CtrlNames.h"
#include "ui/TrainingBinder.h"

namespace training {

// Where the game leads; its best is a score kept under its own key (see Training::GameOverCtrl).
inline constexpr screening::GameSpec kTrainingGame{.screen = ui::CtrlNames::Training,
                                                   .menu = ui::CtrlNames::Game,
                                                   .bestKey = {},
                                                   .extraPackage = ui::CtrlNames::Game};

class TrainingCtrl : public screening::GameEntry<TrainingCtrl, pkg::Training::UI_Training> {
 public:
  static constexpr screening::GameSpec kGame = kTrainingGame;
  void StartPlay();
  // The stored best score in the variable "fraction" of Text_Fraction.
  void UpdateInfo() override;
};

}  // namespace training
