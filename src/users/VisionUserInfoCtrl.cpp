/*
 * Fills the training-record panel for the user at showIndex and handles its buttons. UpdateInfo
 * rebuilds everything from the stored list, the user's record slot and the video catalogue, with
 * TrainingFigures doing the arithmetic. It runs again after Btn_Current and when the profile
 * editor calls back. The arrows, closing and the opener's callback come from RecordPanel.
 */
#include "users/VisionUserInfoCtrl.h"

#include <string>
#include <vector>

#include "data/UserInfoMod.h"
#include "data/UserTestInfoMod.h"
#include "engine/Log.h"
#include "gui/GList.h"
#include "ui/CtrlManager.h"
#include "ui/ToastSink.h"
#include "users/AddVisionUserCtrl.h"
#include "users/CalendarRules.h"
#include "users/RecordList.h"
#include "users/TrainingFigures.h"
#include "video/VideoConfig.h"

namespace users {
namespace {

// Keeps catalogue order, because TrainingFigures uses the position as the entry number. Without a
// catalogue the result is empty, so every completed item is skipped and the figures stay blank.
std::vector<CatalogueEntryFacts> CatalogueFacts() {
  std::vector<CatalogueEntryFacts> facts;
  if (const auto* catalogue = video::VideoConfig::inst()) {
    for (const auto& entry : catalogue->config) {
      facts.push_back(
          {static_cast<std::int32_t>(entry.type), static_cast<std::int32_t>(entry.child.size())});
    }
  }
  return facts;
}

}  // namespace

void VisionUserInfoCtrl::AddBtn() {
  RecordPanel::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Edit, [this](gui::EventContext& c) { Btn_Edit(c); });
  AddOnClick(p->m_Btn_Current, [this](gui::EventContext& c) { Btn_Current(c); });
}

void VisionUserInfoCtrl::Init() {
  auto* p = binding()->m_panel;
  p->m_Btn_Edit->SetVisible(fromVisionFile);
  p->m_Btn_Current->SetVisible(fromVisionFile);
  RecordPanel::Init();
}

void VisionUserInfoCtrl::UpdateInfo() {
  ui::ChildCtrl::UpdateInfo();
  auto* p = binding()->m_panel;
  // Cleared before the checks below, so an early return leaves an empty list instead of the
  // previous row, and repeated refreshes do not pile up rows.
  p->m_List_Info->RemoveChildrenToPool();
  const auto list = data::UserInfoMod::userInfoList();
  // Tested before any use as an index; the panel then shows the same test page as for a user
  // without acuity records.
  if (showIndex < 0 || showIndex >= static_cast<int>(list.users.size())) {
    engine::Log::Error("VisionUserInfo: no vision user at position " + std::to_string(showIndex));
    p->m_test->SetSelectedIndex(1);
    return;
  }
  const auto& user = list.users[static_cast<std::size_t>(showIndex)];
  RecordList::ShowUser(p->m_c1, p->m_test, user);
  // The current child's button is dimmed and takes no tap.
  const bool current = showIndex == list.index;
  p->m_Btn_Current->SetTouchable(!current);
  p->m_Btn_Current->SetAlpha(current ? 0.5 : 1.0);
  // Record slots are fixed in number while the user list is not, so a position past the last slot
  // ends here with no row.
  if (showIndex >= static_cast<int>(data::kUserTestInfoSlots)) return;
  // Only the slot of the user shown: the other children's days are theirs.
  const auto record = data::UserTestInfoMod::userTestInfo()[static_cast<std::size_t>(showIndex)];
  const auto row = TrainingFigures::Row(record, CatalogueFacts());
  // A user without a training day yields no row, and the list stays empty.
  if (row) {
    for (const std::int32_t item : row->skipped) {
      engine::Log::Warning("VisionUserInfo: completed item " + std::to_string(item) +
                           " belongs to no catalogue entry; skipped");
    }
    auto* item = dynamic_cast<pkg::VisionUserInfo::UI_Info*>(p->m_List_Info->AddItemFromPool());
    if (item) {
      item->m_Text_Title->SetVar("num", std::to_string(row->days))->FlushVars();
      item->m_Text_LastTime->SetText(
          CalendarRules::DisplayText(CalendarRules::DateOf(row->lastDay)));
      // Catalogue entries 0..3 have the labels 2, 1, 4 and 3; each caption names its entry.
      gui::GTextField* labels[] = {item->m_Text_Percentage2, item->m_Text_Percentage1,
                                   item->m_Text_Percentage4, item->m_Text_Percentage3};
      gui::GTextField* captions[] = {item->m_Text_Caption2, item->m_Text_Caption1,
                                     item->m_Text_Caption4, item->m_Text_Caption3};
      const auto* catalogue = video::VideoConfig::inst();
      // Four matches the size of row->figures and of both label arrays. labels[0] is
      // m_Text_Percentage2, so entry 0 appears there with its caption in m_Text_Caption2.
      for (std::size_t i = 0; i < 4; ++i) {
        labels[i]->SetText(row->figures[i]);
        // A missing or shorter catalogue blanks the caption, in step with the blank figure from
        // TrainingFigures.
        const bool named = catalogue && i < catalogue->config.size();
        captions[i]->SetText(named ? catalogue->config[i].Title(0) : "");
      }
    }
  }
  RecordList::ShowNewest(p->m_List_Info);
}

void VisionUserInfoCtrl::Btn_Test(gui::EventContext&) {
  // Checked before SetEnable(false), so that without a Video screen the panel stays enabled and
  // only a toast appears.
  if (!ui::CtrlManager::GetCtrl<ui::MainCtrl>(ui::CtrlNames::Video)) {
    ui::ToastSink::Toast("暂未开放", ui::ToastEnum::LENGTH_LONG);
    return;
  }
  SetEnable(false);
  ui::CtrlManager::ShowPanel(this, ui::CtrlNames::Video);
}

void VisionUserInfoCtrl::Btn_Edit(gui::EventContext&) {
  AddVisionUserCtrl::Instantiate(
      this, [this] { UpdateInfo(); }, showIndex);
}

void VisionUserInfoCtrl::Btn_Current(gui::EventContext&) {
  // This is a copy: the new index takes effect only once the whole list is handed back through the
  // setter below.
  auto list = data::UserInfoMod::userInfoList();
  if (showIndex < 0 || showIndex >= static_cast<int>(list.users.size())) return;
  list.index = showIndex;
  data::UserInfoMod::userInfoList(list);
  ui::ToastSink::Toast(kMadeCurrent, ui::ToastEnum::LENGTH_LONG);
  // Redraws so that this child's button is dimmed at once, showIndex now being equal to the stored
  // index.
  UpdateInfo();
}

}  // namespace users
