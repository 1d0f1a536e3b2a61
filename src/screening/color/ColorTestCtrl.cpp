/*
 * Registers the colour game's entry screen, which becomes the parent of the run it starts.
 */
#include "screening/color/ColorTestCtrl.h"

#include "screening/color/GameingCtrl.h"
#include "ui/ScreenRegistry.h"

namespace screening {

OVISEL_SCREEN(ColorTestCtrl, ColorTest);

void ColorTestCtrl::StartPlay() {
  ColorTest::GameingCtrl::Instantiate(this);
}

}  // namespace screening
