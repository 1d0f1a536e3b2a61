/*
 * Presents a finished test and saves it as part of opening. Init fills the texts from the carried
 * info and then calls StoreResult, which loads the user list, appends the record and writes the
 * list back. Back closes the set-up chain from its first panel and refreshes the entry screen, and
 * the Again button takes the same path. Btn_More leaves through the entry screen's own back action
 * instead.
 */
#include "acuity/TestOverCtrl.h"

#include <exception>
#include <string>

#include "acuity/DisplayLimit.h"
#include "acuity/E.h"
#include "acuity/SelectTypeCtrl.h"
#include "acuity/TestResult.h"
#include "acuity/VisionTestCtrl.h"
#include "acuity/VisionTestFlow.h"
#include "data/UserInfoMod.h"
#include "engine/Log.h"
#include "gui/GTextField.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/ToastSink.h"
#include "ui/Tools/GetTime.h"
#include "ui/Tools/Screen.h"

namespace acuity {
namespace {

void SetCounts(gui::GTextField* text, std::int32_t success, std::int32_t error) {
  text->SetVar("success", std::to_string(success))
      ->SetVar("error", std::to_string(error))
      ->FlushVars();
}

}  // namespace

void TestOverCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Again, [this](gui::EventContext& c) { Btn_Again(c); });
  AddOnClick(p->m_Btn_More, [this](gui::EventContext& c) { Btn_More(c); });
}

void TestOverCtrl::Init() {
  ui::ChildCtrl::Init();
  if (auto* p = binding()->m_panel) {
    p->m_Text_Left->SetText(E::GetNore(info.info.left));
    p->m_Text_Right->SetText(E::GetNore(info.info.right));
    // Parents who know the decimal chart read each eye there too.
    p->m_Text_LeftOne->SetText("小数视力 " + E::DecimalText(info.info.left));
    p->m_Text_RightOne->SetText("小数视力 " + E::DecimalText(info.info.right));
    SetCounts(p->m_Text_RightTips, info.correctRightNum, info.errorRightNum);
    SetCounts(p->m_Text_LeftTips, info.correctLeftNum, info.errorLeftNum);
    // The rule the test was taken with is shown, never stored.
    if (p->m_Text_Mode) p->m_Text_Mode->SetText(RuleName(info.info.rule));
    // Without screen facts a density of 0 is passed on.
    const float ydpi = ui::Tools::Screen::inst ? ui::Tools::Screen::inst->ydpi : 0.0f;
    const auto limit = LimitReachedText(info.info, ydpi);
    if (p->m_Text_Better) {
      // The text is cleared as well as hidden when no limit was reached, so no old wording stays
      // in it.
      p->m_Text_Better->SetText(limit.value_or(""));
      p->m_Text_Better->SetVisible(limit.has_value());
    }
  }
  // Called outside the panel check, so the test is stored even when there is no panel to show it
  // on.
  StoreResult();
}

void TestOverCtrl::StoreResult() {
  // This is a local copy: the appended record reaches the store only through the call at the end.
  // On failure the early return skips that call and the stored list stays as it was.
  auto users = data::UserInfoMod::userInfoList();
  if (!AppendTestResult(users, info.info, ui::GetTime::GetTimeStamp(true))) {
    // The list changed under the test (or was damaged): never write past its end.
    engine::Log::Error("TestOver: no current vision user at index " + std::to_string(users.index) +
                       " of " + std::to_string(users.users.size()) + "; the test is not stored");
    ui::ToastSink::Toast(std::string(kNoUserToast));
    return;
  }
  data::UserInfoMod::userInfoList(users);
}

void TestOverCtrl::Back() {
  try {
    // An exception from closing is logged and swallowed here so that the entry screen is still
    // refreshed below.
    if (SelectTypeCtrl::inst) SelectTypeCtrl::inst->Close(true);
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("TestOver: ") + e.what());
  }
  // The entry screen shows the result just stored as soon as the panel is left.
  if (auto* screen = ui::CtrlManager::GetCtrl<VisionTestCtrl>(ui::CtrlNames::VisionTest))
    screen->UpdateInfo();
}

void TestOverCtrl::Btn_More(gui::EventContext&) {
  try {
    if (auto* screen = ui::CtrlManager::GetCtrl<VisionTestCtrl>(ui::CtrlNames::VisionTest)) {
      screen->BackAction();
    } else {
      engine::Log::Warning("TestOver: no VisionTest screen to return to");
    }
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("TestOver: ") + e.what());
  }
}

}  // namespace acuity
