/*
 * Registers the entry screen and, on Start, opens the questions with this screen as their parent.
 */
#include "screening/eyehealth/EyeHealthCtrl.h"

#include "screening/eyehealth/GameingCtrl.h"
#include "ui/ScreenRegistry.h"

namespace screening {

OVISEL_SCREEN(EyeHealthCtrl, EyeHealth);

void EyeHealthCtrl::StartPlay() {
  EyeHealth::GameingCtrl::Instantiate(this);
}

}  // namespace screening
