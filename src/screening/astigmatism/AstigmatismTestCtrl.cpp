/*
 * Runs the questions for both eyes as a small state machine whose state is the selected page of
 * step. Start and Next move to the eye pages, and a click in the answer list is stored for the eye
 * whose page is showing. The left answer leads to the change-of-eye page; the right one closes the
 * screen and opens the result.
 */
#include "screening/astigmatism/AstigmatismTestCtrl.h"

#include "gui/Controller.h"
#include "gui/GList.h"
#include "screening/astigmatism/GameOverCtrl.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/ScreenRegistry.h"

namespace screening {

OVISEL_SCREEN(AstigmatismTestCtrl, AstigmatismTest);

void AstigmatismTestCtrl::AddBtn() {
  ui::MainCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Start, [this](gui::EventContext& c) { Btn_Start(c); });
  AddOnClick(p->m_Btn_Next, [this](gui::EventContext& c) { Btn_Next(c); });
  p->m_Lst_Button->onClickItem.Add([this](gui::EventContext& c) { onClickItem(c); });
}

void AstigmatismTestCtrl::Init() {
  // Clears both answers, so that a new run doesn't begin with those of an earlier one.
  eyesType = {};
  ui::MainCtrl::Init();
}

void AstigmatismTestCtrl::Back() {
  ui::CtrlManager::ShowPanel(this, ui::CtrlNames::SelfTest);
  AnimClose(true);
}

void AstigmatismTestCtrl::Btn_Start(gui::EventContext&) {
  binding()->m_panel->m_step->SetSelectedIndex(kLeftEye);
}

void AstigmatismTestCtrl::Btn_Next(gui::EventContext&) {
  binding()->m_panel->m_step->SetSelectedIndex(kRightEye);
}

void AstigmatismTestCtrl::onClickItem(gui::EventContext& context) {
  auto* p = binding()->m_panel;
  if (!context.data) return;
  // The item's position in the list is the answer itself, so reordering the buttons would change
  // what ResultPage makes of it.
  const int i = p->m_Lst_Button->GetChildIndex(context.data);
  if (i < 0) return;
  const int page = p->m_step->selectedIndex();
  if (page == kLeftEye) {
    eyesType.left = i;
    p->m_step->SetSelectedIndex(kChangeEye);
  } else if (page == kRightEye) {
    eyesType.right = i;
    // Opener and answers are copied to locals first, so nothing is read from this screen after
    // Close.
    ui::ParentCtrl* opener = upper.get();
    const AstigmatismTest::EyesType answers = eyesType;
    Close();
    AstigmatismTest::GameOverCtrl::Instantiate(opener, answers);
  }
}

}  // namespace screening
