/*
 * Registers the screen and, on Back, closes it before the hall is shown.
 */
#include "menus/MoreCtrl.h"

#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/ScreenRegistry.h"

namespace menus {

OVISEL_SCREEN(MoreCtrl, More);

void MoreCtrl::Back() {
  Close();
  ui::CtrlManager::ShowPanel(this, ui::CtrlNames::Hall);
}

}  // namespace menus
