/*
 * Requests an SMS code and, on success, runs the countdown as a panel task on the same button.
 */
#include "account/Dotime.h"

#include <string>

#include "account/AccountRequests.h"
#include "account/BusyButton.h"
#include "account/ReplyReading.h"
#include "gui/GButton.h"
#include "gui/GTextField.h"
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
  // The view may have gone during the last one-second wait, after the loop's final check.
  if (ui::Gfgui::FisNil(panel.view().get())) co_return;
  button.SetTouchable(true);
  button.SetTitle(std::string(kGetCodeTitle));
}

void RequestCode(ui::ChildCtrl& panel, const gui::GTextInput& phone, gui::GButton& button,
                 int purpose) {
  auto busy = BusyButton::Hold(button, kSendingTitle);
  GetVerificationCodeScript::Request(
      {phone.text(), purpose},
      [&panel, weak = button.weak_from_this(), alive = panel.Lifetime(), busy](int code) {
        // Released first, because a later release would re-enable the button and undo the
        // countdown's title.
        busy->Release();
        // The panel is captured by plain reference, so its lifetime is tested before it is
        // touched.
        if (alive.expired() || code != kReplyOk) return;
        auto held = std::dynamic_pointer_cast<gui::GButton>(weak.lock());
        if (!held || held->IsDisposed()) return;
        // Stops a countdown still running, so that two do not write to one button.
        panel.StopTask("Dotime");
        panel.StartTask("Dotime", Dotime(panel, *held));
      });
}

}  // namespace Http2
