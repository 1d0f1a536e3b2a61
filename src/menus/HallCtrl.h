// The hall "Hall": the main menu. Each of its five buttons closes it and opens one top-level
// screen by name; it keeps nothing between openings.
#pragma once

#include <string>

#include "ui/MainCtrl.h"

namespace gui {
class EventContext;
}

namespace menus {

class HallCtrl : public ui::MainCtrl {
 public:
  // Shows the view under the loading panel: 0 while the buttons are bound, 30 before the set-up,
  // closed at the end.
  void Instantiate(const std::string& name) override;
  void AddBtn() override;
  void Init() override;

  void Btn_Videos(gui::EventContext& context);
  void Btn_Game(gui::EventContext& context);
  void Btn_SelfTest(gui::EventContext& context);
  void Btn_Setting(gui::EventContext& context);
  void Btn_Info(gui::EventContext& context);

 private:
  // Closes the hall and opens `screen` with the hall as its opener. A screen with no controller
  // yet only gets the registry's missing-controller line, and the hall stays open, so the user is
  // never left on an empty screen.
  void Open(const std::string& screen);
};

}  // namespace menus
