// The eye-health questionnaire's result screen: one sentence on visual fatigue, colour vision and
// each eye; answer again or back to the self-test menu.
#pragma once

#include "screening/eyehealth/EyeHealthGame.h"
#include "screening/eyehealth/EyeHealthRules.h"
#include "screening/shell/GameShell.h"
#include "ui/CtrlNames.h"
#include "ui/EyeHealthBinder.h"

namespace EyeHealth {

class GameOverCtrl : public screening::GameResult<GameOverCtrl, pkg::EyeHealth::UI_GameOver> {
 public:
  static constexpr ui::PanelSpec kPanel{
      .package = ui::CtrlNames::EyeHealth,
      .component = ui::ChildNames::GameOver,
      .animType = ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd};  // 34
  static constexpr screening::GameSpec kGame = EyeHealth::kGame;

  // The shell's result is the fatigue score; the sentence needs all three.
  explicit GameOverCtrl(const Scores& s)
      : GameResult(s.fatigueLevel),
        fatigueLevel(s.fatigueLevel),
        colorBlindnessLevel(s.colorBlindnessLevel),
        eyesType(s.eyesType) {}
  int fatigueLevel;
  int colorBlindnessLevel;
  int eyesType;

  void OpenPlay(ui::ParentCtrl* parent);
  void ShowLook();
};

}  // namespace EyeHealth
