/*
 * Registers the contrast test's entry screen and opens the run as its child.
 */
#include "screening/contrast/ContrastTestCtrl.h"

#include "screening/contrast/GameingCtrl.h"
#include "ui/ScreenRegistry.h"

namespace screening {

OVISEL_SCREEN(ContrastTestCtrl, ContrastTest);

void ContrastTestCtrl::StartPlay() {
  ContrastTest::GameingCtrl::Instantiate(this);
}

}  // namespace screening
