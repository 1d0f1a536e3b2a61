/*
 * Disables a button and later restores it through a shared handle that the reply callback keeps.
 */
#include "account/BusyButton.h"

#include "gui/GButton.h"

namespace Http2 {

std::shared_ptr<BusyButton> BusyButton::Hold(gui::GButton& button, std::string_view workingTitle) {
  auto busy = std::make_shared<BusyButton>();
  busy->button_ = std::dynamic_pointer_cast<gui::GButton>(button.shared_from_this());
  busy->title_ = button.title();
  button.SetTouchable(false);
  button.SetTitle(std::string(workingTitle));
  return busy;
}

void BusyButton::Release() {
  // The destructor releases again; without the flag it would overwrite a title set since, such as
  // the countdown's.
  if (released_) return;
  released_ = true;
  auto button = button_.lock();
  if (!button || button->IsDisposed()) return;
  button->SetTouchable(true);
  button->SetTitle(title_);
}

}  // namespace Http2
