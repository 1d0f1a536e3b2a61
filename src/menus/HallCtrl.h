// The hall "Hall": the main menu. Each of its five buttons closes it and opens one top-level
// screen by name; it keeps nothing between openings.
#pragma once

#include <string>

#include "input/RemoteControlEffectCtrl.h"
#include "ui/HallBinder.h"
#include "ui/Screen.h"

namespace gui {
class EventContext;
}

namespace menus {

class HallCtrl : public ui::Screen<HallCtrl, pkg::Hall::UI_Hall> {
 public:
  // Built under the loading panel.
  static constexpr ui::ScreenSpec kScreen{.underLoadingPanel = true};

  void AddBtn() override;
  // The common set-up; on a remote-driven device the five buttons become one row of focus.
  void Init() override;
  void Close() override;

  void Btn_Videos(gui::EventContext& context);
  void Btn_Game(gui::EventContext& context);
  void Btn_SelfTest(gui::EventContext& context);
  void Btn_Setting(gui::EventContext& context);
  void Btn_Info(gui::EventContext& context);

  input::RemoteControlEffectCtrl focus;
};

}  // namespace menus
