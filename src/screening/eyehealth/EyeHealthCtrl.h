// The eye-health questionnaire's entry screen "EyeHealth": what it asks and the start button
// that opens the questions inside it.
#pragma once

#include "screening/eyehealth/EyeHealthGame.h"
#include "screening/shell/GameShell.h"
#include "ui/EyeHealthBinder.h"

namespace screening {

class EyeHealthCtrl : public GameEntry<EyeHealthCtrl, pkg::EyeHealth::UI_EyeHealth> {
 public:
  static constexpr GameSpec kGame = EyeHealth::kGame;
  void StartPlay();
};

}  // namespace screening
