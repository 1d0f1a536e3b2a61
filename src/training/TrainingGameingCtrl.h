// The Training play screen, inside the entry screen: three stages of tumbling E's at true
// physical size (still, jumping, gliding), answered by swipes, on a 61-second stage clock.
#pragma once

#include "training/EMovement.h"
#include "training/TrainingRun.h"
#include "ui/ChildCtrl.h"

namespace training::Training {

class GameingCtrl : public ui::ChildCtrl {
 public:
  static constexpr float magnification = 0.1f;
  static GameingCtrl* inst;
  ~GameingCtrl() override;

  TrainingRun run;
  EMovement movement{200};

  static GameingCtrl* Instantiate(ui::ParentCtrl* p);
  void Init() override;
  void UpdateMoveMaxPos();
  void Update() override;
  void LateUpdate() override;
  void GameOver();
  // Closes and switches the entry screen on again, with no result.
  void Back() override;
  using ui::ChildCtrl::Close;
  void Close(bool b) override;
  gui::GObject* E() const;

 private:
  void Show();
  void NextStage();
  void StartClock();
};

}  // namespace training::Training
