/*
 * Shows the current user's latest result and leads on to the set-up panels, the family's vision
 * file or back to the opener. Init() records the opener's name in ctrlNames, and BackAction()
 * later turns the first recorded name into a destination and clears the list.
 */
#include "acuity/VisionTestCtrl.h"

#include <stdexcept>

#include "acuity/SelectTypeCtrl.h"
#include "acuity/VisionTestFlow.h"
#include "data/UserInfoMod.h"
#include "engine/Log.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/ScreenRegistry.h"
#include "ui/ToastSink.h"
#include "users/VisionFileCtrl.h"

#include "ui/Config.h"

namespace acuity {

OVISEL_SCREEN(VisionTestCtrl, VisionTest);

void VisionTestCtrl::AddBtn() {
  ui::MainCtrl::AddBtn();
  auto* p = binding()->m_panel;
  auto test = [this](gui::EventContext& c) { Btn_Test(c); };
  AddOnClick(p->m_Btn_Test, test);
  AddOnClick(p->m_Btn_Warning, test);
  AddOnClick(p->m_Btn_TestAgain, test);
  AddOnClick(p->m_Btn_Family, [this](gui::EventContext& c) { Btn_Family(c); });
}

void VisionTestCtrl::Init() {
  ui::MainCtrl::Init();
  UpdateInfo();
  if (upper) {
    ctrlNames.push_back(upper->ctrlName);
  } else {
    engine::Log::Warning("VisionTest: opened without an opener");
  }
  if (ui::Config::IsVRorBox()) {
    auto* p = binding()->m_panel;
    std::vector<gui::GObject*> buttons;
    // Just the buttons visible at this moment enter the focus grid, as its second row under the
    // close button; Index(1, 0) then starts on the first of them.
    for (gui::GObject* b :
         {static_cast<gui::GObject*>(p->m_Btn_Test), static_cast<gui::GObject*>(p->m_Btn_TestAgain),
          static_cast<gui::GObject*>(p->m_Btn_Warning),
          static_cast<gui::GObject*>(p->m_Btn_Family)})
      if (b && b->visible()) buttons.push_back(b);
    focus.Open(*p, {{p->m_btn_close}, buttons}, [this] { Back(); });
    focus.MoveTo(input::FocusGrid::Index(1, 0), false);
  }
}

void VisionTestCtrl::Close() {
  // The focus was opened on this panel's own buttons, so it is closed before the base class closes
  // the screen.
  focus.Close();
  ui::MainCtrl::Close();
}

void VisionTestCtrl::UpdateInfo() {
  ui::MainCtrl::UpdateInfo();
  auto* p = binding() ? binding()->m_panel : nullptr;
  if (!p) return;
  const auto users = data::UserInfoMod::userInfoList();
  // An index of -1 or one past the end of the list counts as no current user and leaves the name
  // empty.
  const bool hasCurrent = users.index >= 0 && users.index < static_cast<int>(users.users.size());
  p->m_Text_User->SetVar("name", hasCurrent ? users.users[users.index].name : "")->FlushVars();
  auto latest = LatestResultTexts(users);
  if (!latest) return;  // the package's placeholders stay
  p->m_Text_Left->SetText(latest->left);
  p->m_Text_Right->SetText(latest->right);
}

void VisionTestCtrl::Btn_Test(gui::EventContext&) {
  if (!CanStartTest(data::UserInfoMod::userInfoList())) {
    ui::ToastSink::Toast(std::string(kNoUserToast), ui::ToastEnum::LENGTH_LONG);
    return;
  }
  SelectTypeCtrl::Instantiate(this);
}

void VisionTestCtrl::Btn_Family(gui::EventContext&) {
  // Set before the vision file is shown, so that it already knows where to return.
  users::VisionFileCtrl::backClass = users::VisionFileBack::VisionTest;
  Close();
  ui::CtrlManager::ShowPanel(this, ui::CtrlNames::VisionFile);
}

void VisionTestCtrl::BackAction() {
  BackTarget target;
  try {
    target = BackTargetOf(ctrlNames);
  } catch (const std::out_of_range& e) {
    // Nobody recorded as opener: the self-test menu is where the test belongs.
    engine::Log::Error(std::string("VisionTest: ") + e.what());
    target.screen = ui::CtrlNames::SelfTest;
  }
  // Re-enabling needs a live opener; without one, even a profile panel is opened again by name.
  // After the exception above, reenableOpener is still false, so the self-test menu is opened that
  // way too.
  if (target.reenableOpener && upper) {
    upper->SetEnable(true);
    upper->UpdateInfo();
  } else {
    ui::CtrlManager::ShowPanel(this, target.screen);
  }
  ctrlNames.clear();
  AnimClose(true);
}

}  // namespace acuity
