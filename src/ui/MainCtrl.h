// The base of every main screen: registered once under its screen name, opened and closed by
// name through CtrlManager; its view is component <name> of package <name>, full-screen.
#pragma once

#include <string>

#include "ui/TelecontrolCtrl.h"

namespace ui {

class MainCtrl : public TelecontrolCtrl {
 public:
  // Creates the view. Screens override it to call this, then their AddBtn and Init.
  virtual void Instantiate(const std::string& name);
};

}  // namespace ui
