// The acuity test's entry screen "VisionTest": shows the current vision user's latest result,
// starts a test (chart, glasses and distance panels, then the testing panel) and, when left,
// returns to the screen that opened it. Closing it closes the test panels open over it.
#pragma once

#include <string>
#include <vector>

#include "input/RemoteControlEffectCtrl.h"
#include "ui/Screen.h"
#include "ui/VisionTestBinder.h"

namespace gui {
class EventContext;
}

namespace acuity {

class VisionTestCtrl : public ui::Screen<VisionTestCtrl, pkg::VisionTest::UI_VisionTest> {
 public:
  static constexpr ui::ScreenSpec kScreen{.animType = ui::AnimType::SizeInSizeAlphaOut |
                                                      ui::AnimType::ToTopEnd};  // 99
  // The screens that opened this one; the first decides where leaving goes.
  std::vector<std::string> ctrlNames;

  // Btn_Test, Btn_Warning and Btn_TestAgain all start a test.
  void AddBtn() override;
  void Init() override;
  void Close() override;
  // The latest result of the current user, when there is one.
  void UpdateInfo() override;
  void Back() override { BackAction(); }

  // Starts a test, or shows "需要先添加资料" when there is no current vision user.
  void Btn_Test(gui::EventContext& context);
  // Closes the screen and opens the family's vision file, which comes back here: who is tested
  // is chosen there.
  void Btn_Family(gui::EventContext& context);
  // Leaves for the first opener: a profile panel is switched on again and refreshed, any other
  // screen is opened again by name. Then closes with its animation.
  void BackAction();

  // On a remote-driven device: the close button over the buttons shown.
  input::RemoteControlEffectCtrl focus;
};

}  // namespace acuity
