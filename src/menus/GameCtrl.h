// The game menu "Game": opens the colour, letter and Gabor games and the E training, and leads
// back to the hall. Its view lets clicks on empty areas through and opens without animation.
#pragma once

#include <string>

#include "ui/GameBinder.h"
#include "ui/Screen.h"

namespace gui {
class EventContext;
}

namespace menus {

class GameCtrl : public ui::Screen<GameCtrl, pkg::Game::UI_Game> {
 public:
  static constexpr ui::ScreenSpec kScreen{.animType = ui::AnimType::None};
  // Shown when a game of the menu is not part of this build.
  static constexpr const char* kNotOpenToast = "暂未开放";

  void AddBtn() override;
  void Init() override;
  // Closes the menu and opens the hall.
  void Back() override;

  void Btn_SK(gui::EventContext& context);
  void Btn_TZ(gui::EventContext& context);
  void Btn_SB(gui::EventContext& context);
  void Btn_ZB(gui::EventContext& context);

 private:
  // Switches the opener off, closes the menu and opens `screen` with the menu as its opener. A
  // game with no screen in this build gets the registry's refusal and a toast; the menu stays.
  void Open(const std::string& screen);
};

}  // namespace menus
