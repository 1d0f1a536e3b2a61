/*
 * Collects the viewing distance and the test rule, shows what they mean on this display, and
 * starts the test with all the answers. The selections live in the panel's two controllers and are
 * read back through DistancePage and Rule. ShowChoices fills the texts that depend on them; it
 * runs on opening, when either controller changes, and from Update when the density or the
 * calibration state differs from what was last shown.
 */
#include "acuity/OtherSettingCtrl.h"

#include "acuity/CalibrationCtrl.h"
#include "acuity/ChoiceButtons.h"
#include "acuity/DisplayLimit.h"
#include "acuity/TestingCtrl.h"
#include "acuity/VisionTestFlow.h"
#include "engine/Device.h"
#include "engine/DisplayCalibration.h"
#include "gui/Controller.h"
#include "gui/GTextField.h"
#include "ui/Tools/Screen.h"

#include "ui/Config.h"

namespace acuity {

void OtherSettingCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Next, [this](gui::EventContext& c) { Btn_Next(c); });
  AddOnClick(p->m_Btn_Calibrate, [this](gui::EventContext& c) { Btn_Calibrate(c); });
  LinkChoices(p->m_distance,
              {p->m_Btn_Distance0, p->m_Btn_Distance1, p->m_Btn_Distance2, p->m_Btn_Distance3});
  LinkChoices(p->m_rule, {p->m_Btn_Quick, p->m_Btn_Careful});
  // Both controllers belong to the panel, so they never outlive it.
  if (p->m_distance) p->m_distance->onChanged.Add([this] { ShowChoices(); });
  if (p->m_rule) p->m_rule->onChanged.Add([this] { ShowChoices(); });
}

void OtherSettingCtrl::Init() {
  ui::ChildCtrl::Init();
  if (auto* p = binding()->m_panel) {
    p->m_Text_Device->SetVar("deviceName", engine::Device::DeviceName())->FlushVars();
    // The distances, the rule, the calibration entry (shown until this display is calibrated)
    // and "next" take the focus as they stand; it starts on the first distance.
    remoteFocus.FocusOn(p->m_Btn_Distance0);
  }
  // Stays outside the panel check because ShowChoices makes its own.
  ShowChoices();
}

void OtherSettingCtrl::ShowChoices() {
  auto* p = binding()->m_panel;
  // Leaving before the shown values are recorded keeps the difference in place, so Update tries
  // again.
  if (!p) return;
  const float ydpi = ui::Tools::Screen::inst ? ui::Tools::Screen::inst->ydpi : 0.0f;
  shownYdpi_ = ydpi;
  // Until this display is calibrated, the sizes rest on the density the system reports.
  const bool calibrated = engine::DisplayCalibration::Current().has_value();
  shownCalibrated_ = calibrated;
  if (p->m_Text_Calibrate) p->m_Text_Calibrate->SetVisible(!calibrated);
  if (p->m_Btn_Calibrate) p->m_Btn_Calibrate->SetVisible(!calibrated);
  // The page number is used directly as a distanceE, so the controller's pages must keep the order
  // of that enum.
  if (p->m_Text_Limit)
    p->m_Text_Limit->SetText(LimitText(static_cast<distanceE>(DistancePage()), ydpi));
  if (p->m_Text_Rule) p->m_Text_Rule->SetText(RuleDescription(Rule()));
}

void OtherSettingCtrl::Update() {
  const float ydpi = ui::Tools::Screen::inst ? ui::Tools::Screen::inst->ydpi : 0.0f;
  // Comparing with the recorded values rebuilds the texts on a change instead of on each frame. A
  // calibration that leaves the density as it was is still noticed through the second test.
  if (ydpi != shownYdpi_ || engine::DisplayCalibration::Current().has_value() != shownCalibrated_)
    ShowChoices();
}

void OtherSettingCtrl::Btn_Calibrate(gui::EventContext&) {
  CalibrationCtrl::Instantiate(this);
}

TestRule OtherSettingCtrl::Rule() const {
  auto* p = binding()->m_panel;
  // A page other than 1, or a missing panel or controller, counts as Quick.
  return p && p->m_rule && p->m_rule->selectedIndex() == 1 ? TestRule::Careful : TestRule::Quick;
}

void OtherSettingCtrl::Close(bool b) {
  Panel::Close(b);
}

int OtherSettingCtrl::DistancePage() const {
  auto* p = binding()->m_panel;
  return p && p->m_distance ? p->m_distance->selectedIndex() : 0;
}

void OtherSettingCtrl::Btn_Next(gui::EventContext&) {
  // SetupAnswers is not given the rule, so it is added to the result before the testing panel
  // receives it.
  TestingInfo answers =
      SetupAnswers(static_cast<int>(mode), static_cast<int>(glasses), DistancePage());
  answers.rule = Rule();
  TestingCtrl::Instantiate(this, answers);
}

}  // namespace acuity
