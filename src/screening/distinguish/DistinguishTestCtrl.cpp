/*
 * Registers the letter game's entry screen, which is handed to the run as its parent.
 */
#include "screening/distinguish/DistinguishTestCtrl.h"

#include "screening/distinguish/GameingCtrl.h"
#include "ui/ScreenRegistry.h"

namespace screening {

OVISEL_SCREEN(DistinguishTestCtrl, DistinguishTest);

void DistinguishTestCtrl::StartPlay() {
  DistinguishTest::GameingCtrl::Instantiate(this);
}

}  // namespace screening
