// The self-test menu "SelfTest": opens the acuity test and the four eye-function checks, and
// leads back to the hall. Its view lets clicks on empty areas through and opens without animation.
#pragma once

#include <string>

#include "input/RemoteControlEffectCtrl.h"
#include "ui/Screen.h"
#include "ui/SelfTestBinder.h"

namespace gui {
class EventContext;
}

namespace screening {

class SelfTestCtrl : public ui::Screen<SelfTestCtrl, pkg::SelfTest::UI_SelfTest> {
 public:
  static constexpr ui::ScreenSpec kScreen{.animType = ui::AnimType::None};

  void AddBtn() override;
  void Init() override;
  // Closes the menu and opens the hall.
  void Back() override;
  void Close() override;

  void Btn_Vision(gui::EventContext& context);
  void Btn_Health(gui::EventContext& context);
  void Btn_ColorBlindness(gui::EventContext& context);
  void Btn_Contrast(gui::EventContext& context);
  void Btn_Astigmatism(gui::EventContext& context);

  // On a remote-driven device: the close button above the row of five tests.
  input::RemoteControlEffectCtrl focus;

 private:
  // Switches the opener off, closes the menu at once and opens `screen` with the menu as its
  // opener.
  void Open(const std::string& screen);
};

}  // namespace screening
