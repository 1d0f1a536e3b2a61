// The "More" screen: a page about eye-care products, with no buttons of its own; its close
// button leads back to the hall. Registered, opened by name (and from the all-in-one hall).
#pragma once

#include "ui/MoreBinder.h"
#include "ui/Screen.h"

namespace menus {

class MoreCtrl : public ui::Screen<MoreCtrl, pkg::More::UI_More> {
 public:
  void Back() override;
};

}  // namespace menus
