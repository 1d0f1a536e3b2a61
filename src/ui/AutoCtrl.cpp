/*
 * Registers AutoCtrl as the screen named Auto.
 */
#include "ui/AutoCtrl.h"

#include "ui/ScreenRegistry.h"

namespace ui {

OVISEL_SCREEN(AutoCtrl, Auto);

}  // namespace ui
