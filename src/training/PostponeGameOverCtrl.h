// The Postpone result screen, over the training screen: the score of right minus wrong answers,
// its grade letter and acuity range, the variant's best (never a negative one), today's record,
// and the countdown to the next plan item.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "screening/shell/SkipCountdown.h"
#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "ui/PostponeBinder.h"
#include "video/VideoInfo.h"

namespace training {

class PostponeGameOverCtrl : public ui::Panel<PostponeGameOverCtrl, pkg::Postpone::UI_GameOver> {
 public:
  static constexpr ui::PanelSpec kPanel{
      .package = ui::ChildNames::Postpone,
      .component = ui::ChildNames::GameOver,
      .inParent = false,
      .animType = ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd};  // 34
  // Opened over the training screen with the handed result, the variant page, the plan and the
  // plan's host `p2`.
  PostponeGameOverCtrl(std::int32_t result, std::int32_t variant,
                       std::vector<video::VideoInfo> info, ui::ParentCtrl* p2);

  std::vector<video::VideoInfo> videoInfo;
  // The screen that hosts the plan, to which the next item is handed.
  ui::CtrlRef upper2;
  std::string_view keyFraction;
  std::int32_t fraction = 0;
  std::int32_t type = 0;
  screening::SkipCountdown countdown;

  void AddBtn() override;
  void Init() override;
  void Btn_Test(gui::EventContext& context);
  void Btn_Share(gui::EventContext& context);
  void Btn_Skip();
  void Back() override;

 private:
  bool leaving_ = false;
  bool asking_ = false;
};

}  // namespace training
