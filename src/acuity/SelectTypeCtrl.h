// The first set-up panel of an acuity test: which chart, E or C. Closing it closes every panel of
// the test opened above it.
#pragma once

#include "input/RemoteControlEffectCtrl.h"
#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "ui/VisionTestBinder.h"

namespace gui {
class EventContext;
}

namespace acuity {

class SelectTypeCtrl : public ui::Panel<SelectTypeCtrl, pkg::VisionTest::UI_SelectType> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::VisionTest,
                                        .component = ui::ChildNames::SelectType,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};

  void AddBtn() override;
  void Init() override;
  using Panel::Close;
  void Close(bool b) override;

  // Opens the glasses panel with the chart chosen here.
  void Btn_Next(gui::EventContext& context);
  // The chosen chart: the page of the `mode` controller.
  int ModePage() const;

  // On a remote-driven device: the close button, the choices, then on.
  input::RemoteControlEffectCtrl focus;
};

}  // namespace acuity
