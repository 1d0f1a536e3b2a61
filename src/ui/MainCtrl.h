// The base of every main screen: registered once under its screen name, opened and closed by
// name through CtrlManager; its view is component <name> of package <name>, full-screen. Screens
// derive from the typed base ui::Screen (ui/Screen.h).
#pragma once

#include <string>

#include "ui/TelecontrolCtrl.h"

namespace ui {

class MainCtrl : public TelecontrolCtrl {
 public:
  // Creates the view. Screens override it to call this, then their AddBtn and Init.
  virtual void Instantiate(const std::string& name);
  // Closes the panels this screen opened (the ones that belong to their opener), then the
  // screen itself.
  void Close() override;
  // Leaves for `screen`: closes this screen at once and opens `screen` with it as the opener. A
  // screen with no controller yet only gets the registry's missing-controller line and this one
  // stays, so the user is never left on an empty screen. Whether it left.
  bool LeaveFor(const std::string& screen);

 protected:
  // Closes a view that cannot serve the screen and forgets it: the screen does not open.
  void DropView();
};

}  // namespace ui
