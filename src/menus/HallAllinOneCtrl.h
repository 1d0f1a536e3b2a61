// The all-in-one hall "HallAllinOne": every top-level screen on one page (videos, games,
// self-tests, settings, knowledge, more). Registered, opened by name only.
#pragma once

#include <array>
#include <string>

#include "ui/HallAllinOneBinder.h"
#include "ui/Screen.h"

namespace menus {

class HallAllinOneCtrl : public ui::Screen<HallAllinOneCtrl, pkg::HallAllinOne::UI_HallAllinOne> {
 public:
  // What Btn_Select0 ... Btn_Select5 open.
  static const std::array<const char*, 6> kTargets;

  void AddBtn() override;
  // Closes the screen and opens the hall.
  void Back() override;
  // Closes this screen and opens target `index`.
  void Open(int index);
};

}  // namespace menus
