// The third set-up panel of an acuity test: the viewing distance. Its next button opens the
// testing panel with the three answers.
#pragma once

#include "acuity/TestingInfo.h"
#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "ui/VisionTestBinder.h"

namespace gui {
class EventContext;
}

namespace acuity {

class OtherSettingCtrl : public ui::Panel<OtherSettingCtrl, pkg::VisionTest::UI_OtherSetting> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::VisionTest,
                                        .component = ui::ChildNames::OtherSetting,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
  // Carries the answers of the panels before.
  OtherSettingCtrl(modeE mode, glassesE glasses) : mode(mode), glasses(glasses) {}
  modeE mode = modeE::E;
  glassesE glasses = glassesE::Y;

  void AddBtn() override;
  // Also names this device in Text_Device.
  void Init() override;
  using Panel::Close;
  void Close(bool b) override;

  void Btn_Next(gui::EventContext& context);
  // Opens the calibration panel over this one.
  void Btn_Calibrate(gui::EventContext& context);
  // Shows the texts again once a calibration has changed the screen facts.
  void Update() override;
  int DistancePage() const;

  // The chosen rule: page 0 quick (the default), page 1 careful.
  TestRule Rule() const;

 private:
  // The display's limit at the chosen distance and the chosen rule's description.
  void ShowChoices();

  float shownYdpi_ = -1;
  bool shownCalibrated_ = false;
};

}  // namespace acuity
