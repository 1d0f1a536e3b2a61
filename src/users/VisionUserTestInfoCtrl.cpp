/*
 * Shows and exports the test history of the user at position showIndex. UpdateInfo fills the rows
 * and draws the chart in one pass, so switching between them later only changes visibility;
 * showsChart_ holds the choice across refreshes. UpdateInfo and Btn_Export each fetch the user
 * list again and check showIndex against it, so neither relies on a user kept from an earlier
 * call. The export runs as a chain in which one error string stops the steps after a failure.
 */
#include "users/VisionUserTestInfoCtrl.h"

#include "acuity/E.h"
#include "bridge/PhoneEventScript.h"
#include "data/DataClock.h"
#include "data/UserInfoMod.h"
#include "engine/Device.h"
#include "engine/DisplayCalibration.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "gui/GList.h"
#include "ui/CtrlManager.h"
#include "ui/ToastSink.h"
#include "ui/Tools/Screen.h"
#include "users/AcuityChartView.h"
#include "users/AcuityReport.h"
#include "users/CalendarRules.h"
#include "users/HistoryRows.h"
#include "users/RecordList.h"

#include <filesystem>
#include <fstream>

namespace users {

void VisionUserTestInfoCtrl::AddBtn() {
  RecordPanel::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Chart, [this](gui::EventContext& c) { Btn_Chart(c); });
  AddOnClick(p->m_Btn_Export, [this](gui::EventContext& c) { Btn_Export(c); });
}

void VisionUserTestInfoCtrl::UpdateInfo() {
  ui::ChildCtrl::UpdateInfo();
  auto* p = binding()->m_panel;
  const auto list = data::UserInfoMod::userInfoList();
  // An empty list fails this test for index 0 too, so the indexing below stays in range.
  if (showIndex < 0 || showIndex >= static_cast<int>(list.users.size())) {
    engine::Log::Error("VisionUserTestInfo: no vision user at position " +
                       std::to_string(showIndex));
    p->m_List_Info->RemoveChildrenToPool();
    p->m_test->SetSelectedIndex(1);
    return;
  }
  const auto& user = list.users[static_cast<std::size_t>(showIndex)];
  RecordList::ShowUser(p->m_c1, p->m_test, user);
  // AddItemFromPool appends, so without this a refresh would add the rows a second time.
  p->m_List_Info->RemoveChildrenToPool();
  for (const HistoryRow& row : HistoryRows::Rows(user.list)) {
    auto* item = dynamic_cast<pkg::VisionUserTestInfo::UI_Info*>(p->m_List_Info->AddItemFromPool());
    if (!item) continue;
    item->m_Text_Title->SetVar("num", std::to_string(row.number))->FlushVars();
    item->m_Text_LastTime->SetText(
        CalendarRules::DisplayText(CalendarRules::DateOf(row.test.time)));
    item->m_Text_Info->SetText(kChart);
    item->m_Text_Glasses->SetText(row.test.glasses ? "是" : "否");
    item->m_Text_Device->SetText(kDevice);
    item->m_Text_Distance->SetText(row.test.distance);
    item->m_Text_Left->SetText(acuity::E::GetNore(row.test.left));
    item->m_Text_Right->SetText(acuity::E::GetNore(row.test.right));
    item->m_Text_Type->SetText(kAdvice);
  }
  RecordList::ShowNewest(p->m_List_Info);
  AcuityChartView::Draw(p->m_Com_Chart, AcuityReport::Chart(user));
  // Applies the view chosen before the refresh again, so new data does not throw the user back to
  // the list.
  ShowChart(showsChart_);
}

void VisionUserTestInfoCtrl::ShowChart(bool chart) {
  showsChart_ = chart;
  auto* p = binding()->m_panel;
  p->m_Com_Chart->SetVisible(chart);
  // The button names the view that the next tap brings, not the one on screen.
  p->m_Btn_Chart->SetTitle(chart ? kListTitle : kChartTitle);
}

void VisionUserTestInfoCtrl::Btn_Chart(gui::EventContext&) {
  ShowChart(!showsChart_);
}

void VisionUserTestInfoCtrl::Btn_Export(gui::EventContext&) {
  namespace fs = std::filesystem;
  const auto list = data::UserInfoMod::userInfoList();
  if (showIndex < 0 || showIndex >= static_cast<int>(list.users.size())) return;
  const auto& user = list.users[static_cast<std::size_t>(showIndex)];
  ReportFacts facts;
  facts.today = CalendarRules::DisplayText(CalendarRules::DateOf(data::DataClock::Today()));
  facts.device = engine::Device::DeviceName();
  facts.ydpi = ui::Tools::Screen::inst ? ui::Tools::Screen::inst->ydpi : 0;
  facts.calibrated = engine::DisplayCalibration::Current().has_value();
  const fs::path folder = fs::path(engine::Paths::DocumentsDir()) / "Ovisel";
  const std::string stem = AcuityReport::FileStem(user.name, facts.today);
  // The error_code overload reports failure without throwing; a folder that already exists leaves
  // ec clear.
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::string error = ec ? ec.message() : "";
  if (error.empty()) {
    // Truncation replaces a CSV with the same stem, and binary mode keeps the line ends as Csv
    // produced them.
    std::ofstream csv(folder / (stem + ".csv"), std::ios::binary | std::ios::trunc);
    // A byte-order mark so that spreadsheet programs read the Chinese text as UTF-8.
    csv << "\xEF\xBB\xBF" << AcuityReport::Csv(AcuityReport::Rows(user));
    // Closing flushes the buffer, so a full disk may show up only here; the stream is tested
    // afterwards for that reason.
    csv.close();
    if (!csv) error = "cannot write " + (folder / (stem + ".csv")).string();
  }
  if (error.empty()) {
    // Failure comes back through error; the CSV written before it stays in the folder.
    AcuityReport::WritePdf((folder / (stem + ".pdf")).string(), user, facts, error);
  }
  if (!error.empty()) {
    engine::Log::Error("VisionUserTestInfo: the report was not written: " + error);
    ui::ToastSink::Toast(kExportFailed, ui::ToastEnum::LENGTH_LONG);
    return;
  }
  engine::Log::Info("VisionUserTestInfo: report written to " + (folder / (stem + ".pdf")).string());
  ui::ToastSink::Toast("报告已保存到 " + folder.string(), ui::ToastEnum::LENGTH_LONG);
  if (bridge::PhoneEventScript::inst) bridge::PhoneEventScript::inst->OpenFolder(folder.string());
}

void VisionUserTestInfoCtrl::Btn_Test(gui::EventContext&) {
  SetEnable(false);
  ui::CtrlManager::ShowPanel(this, ui::CtrlNames::VisionTest);
}

}  // namespace users
