// The second set-up panel of an acuity test: whether the child wears glasses.
#pragma once

#include "acuity/TestingInfo.h"
#include "input/RemoteControlEffectCtrl.h"
#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "ui/VisionTestBinder.h"

namespace gui {
class EventContext;
}

namespace acuity {

class GlassesCtrl : public ui::Panel<GlassesCtrl, pkg::VisionTest::UI_Glasses> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::VisionTest,
                                        .component = ui::ChildNames::Glasses,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
  // Carries the chart chosen on the panel before.
  explicit GlassesCtrl(modeE mode) : mode(mode) {}
  modeE mode = modeE::E;

  void AddBtn() override;
  void Init() override;
  using Panel::Close;
  void Close(bool b) override;

  // Opens the distance panel with the chart and the glasses answer.
  void Btn_Next(gui::EventContext& context);
  int GlassesPage() const;

  // On a remote-driven device: the close button, the choices, then on.
  input::RemoteControlEffectCtrl focus;
};

}  // namespace acuity
