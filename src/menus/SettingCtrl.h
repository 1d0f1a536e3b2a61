// The settings screen "Setting": who is signed in, the current child's two record panels, the
// about, service and training-instructions panels, and signing out to switch accounts.
#pragma once

#include <string>

#include "ui/Screen.h"
#include "ui/SettingBinder.h"

namespace gui {
class EventContext;
}

namespace menus {

class SettingCtrl : public ui::Screen<SettingCtrl, pkg::Setting::UI_Setting> {
 public:
  static constexpr ui::ScreenSpec kScreen{.animType = ui::AnimType::None};
  static constexpr const char* kSignOutQuestion = "请问是否退出并切换账号?";
  static constexpr const char* kNotOpenToast = "此功能暂未开放！";
  // The record panels need a child: the user card adds one.
  static constexpr const char* kNoUserToast = "还没有家庭成员，请先点击上方卡片添加档案";

  void AddBtn() override;
  void Init() override;
  void UpdateInfo() override;
  // Closes the screen and opens the hall.
  void Back() override;

  // The user card opens the family's vision file, which comes back here.
  void Btn_Self(gui::EventContext& context);
  void Btn_Train(gui::EventContext& context);
  void Btn_Test(gui::EventContext& context);
  void Btn_Feedback(gui::EventContext& context);
  void Btn_Account(gui::EventContext& context);
  void Btn_Service(gui::EventContext& context);
  void Btn_ExclusiveGuidance(gui::EventContext& context);
  void Btn_TrainingLnstructions(gui::EventContext& context);
  // The screen calibration (a bank card's outline) over this screen.
  void Btn_Calibrate(gui::EventContext& context);

  // The sign-out question's answer: true closes the screen and opens the login screen.
  void SignOut(bool confirmed);

 private:
  // The current vision user's position (the record panels show that child), 0 without one.
  static int CurrentUser();
};

}  // namespace menus
