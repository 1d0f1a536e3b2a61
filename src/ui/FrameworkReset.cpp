/*
 * Clears the UI's static state by calling each owner in turn; a new static holder needs its own
 * call here, unless it is an InstRef, which ResetAll finds.
 */
#include "ui/FrameworkReset.h"

#include "ui/Config.h"
#include "ui/CtrlManager.h"
#include "ui/Gfgui.h"
#include "ui/InstRef.h"
#include "ui/ToastSink.h"
#include "ui/Tools/Screen.h"
#include "ui/Tools/Timer.h"

namespace ui {

void ResetFramework() {
  CtrlManager::Reset();
  Gfgui::Reset();
  ToastSink::Install(nullptr);
  InstRefBase::ResetAll();
  Tools::Timer::Manager().Clear();
  Tools::Screen::inst.reset();
  Config::Reset();
}

}  // namespace ui
