/*
 * Links five buttons to LeaveFor, each with its own screen name, and adds two things at set-up: a
 * calibration asked for at start, and arrow-key focus where the configuration calls for it. The
 * focus taken in Init is given back in Close.
 */
#include "menus/HallCtrl.h"

#include "acuity/CalibrationCtrl.h"
#include "engine/DisplayCalibration.h"

#include "ui/Config.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/ScreenRegistry.h"

namespace menus {

OVISEL_SCREEN(HallCtrl, Hall);

void HallCtrl::AddBtn() {
  ui::MainCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Videos, [this](gui::EventContext& c) { Btn_Videos(c); });
  AddOnClick(p->m_Btn_Game, [this](gui::EventContext& c) { Btn_Game(c); });
  AddOnClick(p->m_Btn_SelfTest, [this](gui::EventContext& c) { Btn_SelfTest(c); });
  AddOnClick(p->m_Btn_Setting, [this](gui::EventContext& c) { Btn_Setting(c); });
  AddOnClick(p->m_Btn_Info, [this](gui::EventContext& c) { Btn_Info(c); });
}

void HallCtrl::Init() {
  ui::MainCtrl::Init();
  // Asked for at start: the calibration opens over the hall, once.
  if (engine::DisplayCalibration::Requested()) {
    // Clearing the request first keeps the next opening of the hall from starting the calibration
    // again.
    engine::DisplayCalibration::SetRequested(false);
    acuity::CalibrationCtrl::Instantiate(this);
  }
  // On other devices the focus is never opened; Close may still call focus.Close(), which does
  // nothing then.
  if (!ui::Config::IsVRorBox()) return;
  auto* p = binding()->m_panel;
  focus.Open(*p,
             {{p->m_Btn_Videos, p->m_Btn_Game, p->m_Btn_SelfTest, p->m_Btn_Setting, p->m_Btn_Info}},
             [this] { Back(); });
}

// The focus goes first, so its frame is removed and the key action handed back before the base
// closes the screen.
void HallCtrl::Close() {
  focus.Close();
  ui::MainCtrl::Close();
}

void HallCtrl::Btn_Videos(gui::EventContext&) {
  LeaveFor(ui::CtrlNames::Video);
}
void HallCtrl::Btn_Game(gui::EventContext&) {
  LeaveFor(ui::CtrlNames::Game);
}
void HallCtrl::Btn_SelfTest(gui::EventContext&) {
  LeaveFor(ui::CtrlNames::SelfTest);
}
void HallCtrl::Btn_Setting(gui::EventContext&) {
  LeaveFor(ui::CtrlNames::Setting);
}
void HallCtrl::Btn_Info(gui::EventContext&) {
  LeaveFor(ui::CtrlNames::Info);
}

}  // namespace menus
