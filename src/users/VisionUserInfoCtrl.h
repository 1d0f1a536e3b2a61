// The training-record panel of one vision user: the number of training days, the last day's
// date and its figure for each of the first four catalogue entries; "去训练" opens the catalogue.
// Opened from the family's vision file it also edits that child's profile and makes the child
// the current one (whose acuity the next test measures).
#pragma once

#include <functional>

#include "ui/CtrlNames.h"
#include "ui/VisionUserInfoBinder.h"
#include "users/RecordPanel.h"

namespace gui {
class EventContext;
}

namespace users {

class VisionUserInfoCtrl
    : public RecordPanel<VisionUserInfoCtrl, pkg::VisionUserInfo::UI_VisionUserInfo> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::ChildNames::VisionUserInfo,
                                        .component = ui::ChildNames::VisionUserInfo,
                                        .animType = ui::AnimType::None,
                                        .backClosesPanel = false};
  static constexpr const char* kMadeCurrent = "已设为当前成员，下一次视力检测将记录在此档案中";

  VisionUserInfoCtrl(std::function<void()> action, int showIndex, bool fromVisionFile = false)
      : RecordPanel(std::move(action), showIndex), fromVisionFile(fromVisionFile) {}
  // Opened from the vision file: the edit and make-current buttons are shown.
  bool fromVisionFile = false;

  void AddBtn() override;
  void Init() override;
  void UpdateInfo() override;
  // Opens the training catalogue over this panel.
  void Btn_Test(gui::EventContext& context) override;
  // Opens the profile editor for this child; the panel refreshes when it closes.
  void Btn_Edit(gui::EventContext& context);
  // Makes this child the current vision user.
  void Btn_Current(gui::EventContext& context);
};

}  // namespace users
