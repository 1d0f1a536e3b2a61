/*
 * Registers the colour-blindness test's entry screen, under which StartPlay opens the run.
 */
#include "screening/colorblindness/ColorBlindnessCtrl.h"

#include "screening/colorblindness/GameingCtrl.h"
#include "ui/ScreenRegistry.h"

namespace screening {

OVISEL_SCREEN(ColorBlindnessCtrl, ColorBlindness);

void ColorBlindnessCtrl::StartPlay() {
  ColorBlindness::GameingCtrl::Instantiate(this);
}

}  // namespace screening
