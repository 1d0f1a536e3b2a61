// The acuity-history panel of one vision user: one row per test day (the day's best test), the
// last ten days, newest in view; "去检测" runs a new test and comes back refreshed.
#pragma once

#include "ui/CtrlNames.h"
#include "ui/VisionUserTestInfoBinder.h"
#include "users/RecordPanel.h"

namespace gui {
class EventContext;
}

namespace users {

class VisionUserTestInfoCtrl
    : public RecordPanel<VisionUserTestInfoCtrl, pkg::VisionUserTestInfo::UI_VisionUserTestInfo> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::ChildNames::VisionUserTestInfo,
                                        .component = ui::ChildNames::VisionUserTestInfo,
                                        .animType = ui::AnimType::None,
                                        .backClosesPanel = false};
  static constexpr const char* kChart = "E字视力测试表";
  static constexpr const char* kDevice = "安卓设备";
  static constexpr const char* kAdvice = "注意运动和休息，继续保持锻炼。";

  using RecordPanel::RecordPanel;

  static constexpr const char* kChartTitle = "视力曲线";
  static constexpr const char* kListTitle = "检测列表";
  static constexpr const char* kExportFailed = "报告导出失败，请检查存储空间后重试";

  void AddBtn() override;
  void UpdateInfo() override;
  // Opens the acuity test over this panel; its back action re-enables and refreshes it.
  void Btn_Test(gui::EventContext& context) override;
  // Switches between the rows and the chart of both eyes over time.
  void Btn_Chart(gui::EventContext& context);
  // Writes the report (PDF) and the table (CSV) to the documents folder and opens that folder.
  void Btn_Export(gui::EventContext& context);
  bool ShowsChart() const { return showsChart_; }

 private:
  void ShowChart(bool chart);
  bool showsChart_ = false;
};

}  // namespace users
