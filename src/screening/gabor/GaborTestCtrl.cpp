/*
 * Registers the pair game's entry screen and opens a run inside it on Start.
 */
#include "screening/gabor/GaborTestCtrl.h"

#include "screening/gabor/GameingCtrl.h"
#include "ui/ScreenRegistry.h"

namespace screening {

OVISEL_SCREEN(GaborTestCtrl, GaborTest);

void GaborTestCtrl::StartPlay() {
  GaborTest::GameingCtrl::Instantiate(this);
}

}  // namespace screening
