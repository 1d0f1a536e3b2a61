// The Shuttle game's intro panel, on the UI root: one item type of a training plan. Start opens
// the play screen for the same plan; leaving asks first.
#pragma once

#include <vector>

#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "ui/ShuttleBinder.h"
#include "video/VideoInfo.h"

namespace training {

class ShuttleCtrl : public ui::Panel<ShuttleCtrl, pkg::Shuttle::UI_Shuttle> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::ChildNames::Shuttle,
                                        .component = ui::ChildNames::Shuttle,
                                        .inParent = false,
                                        .animType = ui::AnimType::SizeStart |
                                                    ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd |
                                                    ui::AnimType::ToTopEnd};  // 99
  explicit ShuttleCtrl(std::vector<video::VideoInfo> info) : videoInfo(std::move(info)) {}

  std::vector<video::VideoInfo> videoInfo;

  void AddBtn() override;
  void Btn_Start(gui::EventContext& context);
  void Back() override;
};

}  // namespace training
