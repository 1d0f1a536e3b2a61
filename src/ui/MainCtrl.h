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

 protected:
  // Closes a view that cannot serve the screen and forgets it: the screen does not open.
  void DropView();
};

}  // namespace ui
