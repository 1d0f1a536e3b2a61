// The contrast test's play screen: twelve gratings, one at a time, each upright or tilted 45
// degrees either way; the child names the tilt, or does not know, within a 15-second countdown.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Task.h"
#include "screening/contrast/ContrastGame.h"
#include "screening/contrast/ContrastRules.h"
#include "screening/shell/GameShell.h"
#include "ui/ContrastTestBinder.h"
#include "ui/CtrlNames.h"

namespace ContrastTest {

class GameingCtrl : public screening::GamePlay<GameingCtrl, pkg::ContrastTest::UI_Gameing> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::ContrastTest,
                                        .component = ui::ChildNames::Gameing};

  // The run's pictures and turns, shuffled; the first twelve are shown.
  std::vector<LevelInfo> leveInfo;
  // Wrong or missing answers in this run (the run's result).
  std::int32_t failure = 0;

  void AddBtn() override;
  void Init() override;
  // One answer: the turn chosen (0, -45, 45) or noAnswer.
  void GameProcess(int rot);
  // Shows picture `level` at its turn.
  void UpdateImgInfo();

  std::int32_t Result() const { return failure; }
  int RoundSeconds() const { return countdownSeconds; }
  void OpenResult(ui::ParentCtrl* parent, std::int32_t result);

 private:
  // One picture's countdown: "00:15" at once, one second a step down to "00:00", and a second
  // later the picture counts as unanswered. Every answer starts a new one.
  engine::Task UpdateTimer();
  void StartCountdown();
};

}  // namespace ContrastTest
