// The eye-health questionnaire's play screen: 22 questions in a fixed order, each with a picture
// and two to four answer buttons; the answers add up to a fatigue, a colour and an eyes score.
#pragma once

#include <cstdint>

#include "screening/eyehealth/EyeHealthGame.h"
#include "screening/eyehealth/EyeHealthRules.h"
#include "screening/shell/GameShell.h"
#include "ui/CtrlNames.h"
#include "ui/EyeHealthBinder.h"

namespace EyeHealth {

class GameingCtrl : public screening::GamePlay<GameingCtrl, pkg::EyeHealth::UI_Gameing> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::EyeHealth,
                                        .component = ui::ChildNames::Gameing};

  // fatigueLevel, colorBlindnessLevel and eyesType of this run.
  Scores scores;

  void Init() override;
  // Shows question `level`: its counter, text, picture and answer buttons.
  void ShowQuestion();
  void onClickItem(gui::EventContext& context);

  int RoundSeconds() const { return 0; }
  void OpenResult(ui::ParentCtrl* parent, std::int32_t result);
};

}  // namespace EyeHealth
