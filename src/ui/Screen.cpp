/*
 * Binds a screen's buttons before its set-up runs, reporting progress to the loading panel when
 * the spec asks for it.
 */
#include "ui/Screen.h"

#include "ui/LoadingCtrl.h"

namespace ui {

void RunOpeningSteps(MainCtrl& screen, const ScreenSpec& spec) {
  if (spec.viewOnly) return;
  if (!spec.underLoadingPanel) {
    screen.AddBtn();
    screen.Init();
    return;
  }
  auto* loading = LoadingCtrl::getCtrl(100);
  screen.AddBtn();
  if (loading) loading->onLoad(30, -1);
  screen.Init();
  if (loading) loading->Close();
}

}  // namespace ui
