// The calibration panel "Calibration": the outline of a bank card (ID-1, 85.60 x 53.98 mm) that
// the user enlarges or shrinks (buttons, the corner handle, the arrow keys) until it matches a
// real card held against the glass. Saving keeps the measured horizontal and vertical pixels per
// inch with the host, and the screen facts use them from then on.
#pragma once

#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "ui/VisionTestBinder.h"

namespace engine {
class Input;
}

namespace gui {
class EventContext;
}

namespace acuity {

// The card's size in millimetres.
inline constexpr double kCardWidthMillimetres = 85.60;
inline constexpr double kCardHeightMillimetres = 53.98;

class CalibrationCtrl : public ui::Panel<CalibrationCtrl, pkg::VisionTest::UI_Calibration> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::VisionTest,
                                        .component = ui::ChildNames::Calibration,
                                        .inParent = false,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};

  void AddBtn() override;
  // The outline starts at the size the current screen facts give a card.
  void Init() override;
  // The arrow keys and a drag of the handle.
  void Update() override;

  // Both sides 1 % larger or smaller.
  void Btn_Bigger(gui::EventContext& context);
  void Btn_Smaller(gui::EventContext& context);
  // Keeps the measurement and closes the panel; a failure is toasted and the panel stays.
  void Btn_Save(gui::EventContext& context);

  // The arrows: right/left widen or narrow the outline by one screen pixel, up/down make it taller
  // or shorter by one. True when a key was taken.
  bool AdjustByKeys(const engine::Input& in);

  // The outline's size in screen pixels and the densities it stands for.
  double WidthPixels() const { return widthPx_; }
  double HeightPixels() const { return heightPx_; }
  double MeasuredXdpi() const { return widthPx_ / (kCardWidthMillimetres / 25.4); }
  double MeasuredYdpi() const { return heightPx_ / (kCardHeightMillimetres / 25.4); }

 private:
  void SetPixels(double width, double height);
  void ShowCard();

  double widthPx_ = 0;
  double heightPx_ = 0;
  bool dragging_ = false;
};

}  // namespace acuity
