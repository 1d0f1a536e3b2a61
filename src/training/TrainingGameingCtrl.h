// The Training play screen, inside the entry screen: three stages of tumbling E's at true
// physical size (still, jumping, gliding), answered by swipes, on a 61-second stage clock.
#pragma once

#include "screening/shell/GameShell.h"
#include "training/EMovement.h"
#include "training/TrainingRun.h"
#include "ui/CtrlNames.h"
#include "ui/TrainingBinder.h"

namespace training::Training {

class GameingCtrl : public screening::GamePlay<GameingCtrl, pkg::Training::UI_Gameing> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::Training,
                                        .component = ui::ChildNames::Gameing};
  static constexpr float magnification = 0.1f;

  TrainingRun run;
  EMovement movement{200};

  void Init() override;
  void UpdateMoveMaxPos();
  void Update() override;
  void LateUpdate() override;
  gui::GObject* E() const;

  // The right answers over the three stages.
  std::int32_t Result() const { return run.fraction; }
  int RoundSeconds() const { return TrainingRun::timeMax; }
  void OpenResult(ui::ParentCtrl* parent, std::int32_t result);

 private:
  void Show();
  void NextStage();
  void StartClock();
};

}  // namespace training::Training
