/*
 * Registers the screen under the name ImproveEyesight; its behaviour comes from TrainingMenu.
 */
#include "training/ImproveEyesightCtrl.h"

#include "ui/ScreenRegistry.h"

namespace training {

OVISEL_SCREEN(ImproveEyesightCtrl, ImproveEyesight);

}  // namespace training
