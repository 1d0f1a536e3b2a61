// The third set-up panel of an acuity test: the viewing distance. Its next button opens the
// testing panel with the three answers.
#pragma once

#include "acuity/TestingInfo.h"
#include "ui/ChildCtrl.h"

namespace gui {
class EventContext;
}

namespace acuity {

class OtherSettingCtrl : public ui::ChildCtrl {
 public:
  static OtherSettingCtrl* inst;
  // A panel ended without closing (the run is over) leaves no dangling inst.
  ~OtherSettingCtrl() override;
  modeE mode = modeE::E;
  glassesE glasses = glassesE::Y;

  static OtherSettingCtrl* Instantiate(ui::ParentCtrl* parent, modeE mode, glassesE glasses);

  void AddBtn() override;
  // Also names this device in Text_Device.
  void Init() override;
  void Back() override { AnimClose(true); }
  using ui::ChildCtrl::Close;
  void Close(bool b) override;

  void Btn_Next(gui::EventContext& context);
  int DistancePage() const;
};

}  // namespace acuity
