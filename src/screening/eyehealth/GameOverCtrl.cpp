/*
 * Shows the closing sentence built from the three scores, and restarts the questionnaire inside
 * the same parent screen.
 */
#include "screening/eyehealth/GameOverCtrl.h"

#include "gui/GTextField.h"
#include "screening/eyehealth/GameingCtrl.h"

namespace EyeHealth {

void GameOverCtrl::OpenPlay(ui::ParentCtrl* parent) {
  GameingCtrl::Instantiate(parent);
}

void GameOverCtrl::ShowLook() {
  binding()->m_panel->m_Text_Tips->SetText(TipsText({fatigueLevel, colorBlindnessLevel, eyesType}));
}

}  // namespace EyeHealth
