#include "account/Dotime.h"

#include <string>

#include "gui/GButton.h"
#include "ui/ChildCtrl.h"
#include "ui/Gfgui.h"

namespace Http2 {

engine::Task Dotime(ui::ChildCtrl& panel, gui::GButton& button) {
  button.SetTouchable(false);
  for (int left = kCodeCountdownSeconds; left > 0; --left) {
    // The button lives in the view: once the view is gone, so is the button.
    if (ui::Gfgui::FisNil(panel.view().get())) co_return;
    button.SetTitle(std::to_string(left));
    co_await engine::Seconds(1);
  }
  if (ui::Gfgui::FisNil(panel.view().get())) co_return;
  button.SetTouchable(true);
  button.SetTitle(std::string(kGetCodeTitle));
}

}  // namespace Http2
