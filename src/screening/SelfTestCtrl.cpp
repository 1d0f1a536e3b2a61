/*
 * Sends the user from the test menu to one of five screens, each button passing its screen's name
 * to the shared Open. On a VR or box device Init also sets up a focus grid for the remote control,
 * which Close takes down again. Back closes the menu and shows the hall, while Open leaves the
 * change of screen to LeaveFor.
 */
#include "screening/SelfTestCtrl.h"

#include "ui/Config.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/ScreenRegistry.h"

namespace screening {

OVISEL_SCREEN(SelfTestCtrl, SelfTest);

void SelfTestCtrl::AddBtn() {
  ui::MainCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Vision, [this](gui::EventContext& c) { Btn_Vision(c); });
  AddOnClick(p->m_Btn_Health, [this](gui::EventContext& c) { Btn_Health(c); });
  AddOnClick(p->m_Btn_ColorBlindness, [this](gui::EventContext& c) { Btn_ColorBlindness(c); });
  AddOnClick(p->m_Btn_Contrast, [this](gui::EventContext& c) { Btn_Contrast(c); });
  AddOnClick(p->m_Btn_Astigmatism, [this](gui::EventContext& c) { Btn_Astigmatism(c); });
}

void SelfTestCtrl::Init() {
  view_->SetOpaque(false);
  if (binding()->m_panel) binding()->m_panel->SetOpaque(false);
  ui::MainCtrl::Init();
  // On other devices the grid is never opened, though Close calls focus.Close there too.
  if (!ui::Config::IsVRorBox()) return;
  auto* p = binding()->m_panel;
  // Row 0 holds the close button alone and row 1 the five tests, so Index(1, 0) below is the
  // vision button.
  focus.Open(*p,
             {{p->m_btn_close},
              {p->m_Btn_Vision, p->m_Btn_Health, p->m_Btn_ColorBlindness, p->m_Btn_Contrast,
               p->m_Btn_Astigmatism}},
             [this] { Back(); });
  // The first test is focused, not the close button.
  focus.MoveTo(input::FocusGrid::Index(1, 0), false);
}

void SelfTestCtrl::Close() {
  // The grid refers to the panel's buttons, so it is closed before the base class closes the menu.
  focus.Close();
  ui::MainCtrl::Close();
}

void SelfTestCtrl::Back() {
  Close();
  ui::CtrlManager::ShowPanel(this, ui::CtrlNames::Hall);
}

void SelfTestCtrl::Btn_Vision(gui::EventContext&) {
  Open(ui::CtrlNames::VisionTest);
}
void SelfTestCtrl::Btn_Health(gui::EventContext&) {
  Open(ui::CtrlNames::EyeHealth);
}
void SelfTestCtrl::Btn_ColorBlindness(gui::EventContext&) {
  Open(ui::CtrlNames::ColorBlindness);
}
void SelfTestCtrl::Btn_Contrast(gui::EventContext&) {
  Open(ui::CtrlNames::ContrastTest);
}
void SelfTestCtrl::Btn_Astigmatism(gui::EventContext&) {
  Open(ui::CtrlNames::AstigmatismTest);
}

void SelfTestCtrl::Open(const std::string& screen) {
  // A screen not built yet leaves the opener and the menu as they are.
  if (upper && ui::CtrlManager::GetCtrl<ui::MainCtrl>(screen)) upper->SetEnable(false);
  LeaveFor(screen);
}

}  // namespace screening
