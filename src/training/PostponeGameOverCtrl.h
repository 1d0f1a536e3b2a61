// The Postpone result screen, over the training screen: the score of right minus wrong answers,
// its grade letter and acuity range, the variant's best (never a negative one), today's record,
// and the countdown to the next plan item.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "training/SkipCountdown.h"
#include "ui/ChildCtrl.h"
#include "video/VideoInfo.h"

namespace training {

class PostponeGameOverCtrl : public ui::ChildCtrl {
 public:
  static PostponeGameOverCtrl* inst;
  ~PostponeGameOverCtrl() override;

  std::vector<video::VideoInfo> videoInfo;
  // The screen that hosts the plan, to which the next item is handed.
  ui::CtrlRef upper2;
  std::string_view keyFraction;
  std::int32_t fraction = 0;
  std::int32_t type = 0;
  SkipCountdown countdown;

  // `p` is the training screen.
  static PostponeGameOverCtrl* Instantiate(ui::ParentCtrl* p, std::int32_t fraction,
                                           std::int32_t type, std::vector<video::VideoInfo> info,
                                           ui::ParentCtrl* p2);
  void AddBtn() override;
  void Init() override;
  void Btn_Test(gui::EventContext& context);
  void Btn_Share(gui::EventContext& context);
  void Btn_Skip();
  void Back() override;
  using ui::ChildCtrl::Close;
  void Close(bool b) override;

 private:
  bool leaving_ = false;
  bool asking_ = false;
};

}  // namespace training
