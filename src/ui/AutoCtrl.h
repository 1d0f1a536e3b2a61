// The screen "Auto": registered but opened by no screen; it registers no buttons and leaving it
// simply closes it. Its package has no bindings: its view is a plain component.
#pragma once

#include "gui/GComponent.h"
#include "ui/Screen.h"

namespace ui {

class AutoCtrl : public Screen<AutoCtrl, gui::GComponent> {
 public:
  void Back() override { Close(); }
};

}  // namespace ui
