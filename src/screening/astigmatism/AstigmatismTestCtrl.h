// The astigmatism test's entry screen "AstigmatismTest": it asks both eyes itself through the
// pages of its controller `step` (introduction, left eye, change of eye, right eye) and then
// hands the answers to the result screen.
#pragma once

#include "screening/astigmatism/AstigmatismRules.h"
#include "ui/AstigmatismTestBinder.h"
#include "ui/Screen.h"

namespace gui {
class EventContext;
}

namespace screening {

class AstigmatismTestCtrl
    : public ui::Screen<AstigmatismTestCtrl, pkg::AstigmatismTest::UI_AstigmatismTest> {
 public:
  static constexpr ui::ScreenSpec kScreen{
      .animType = ui::AnimType::SizeStart | ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd |
                  ui::AnimType::ToTopEnd};  // 99
  // The pages of `step`.
  static constexpr int kIntro = 0, kLeftEye = 1, kChangeEye = 2, kRightEye = 3;

  AstigmatismTest::EyesType eyesType;

  void AddBtn() override;
  void Init() override;
  // Opens the self-test menu and closes with the closing animation.
  void Back() override;

  void Btn_Start(gui::EventContext& context);
  void Btn_Next(gui::EventContext& context);
  void onClickItem(gui::EventContext& context);
};

}  // namespace screening
