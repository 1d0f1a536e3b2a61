// The Shuttle game's intro panel, on the UI root: one item type of a training plan. Start opens
// the play screen for the same plan; leaving asks first.
#pragma once

#include <vector>

#include "ui/ChildCtrl.h"
#include "video/VideoInfo.h"

namespace training {

class ShuttleCtrl : public ui::ChildCtrl {
 public:
  static ShuttleCtrl* inst;
  ~ShuttleCtrl() override;
  std::vector<video::VideoInfo> videoInfo;

  static ShuttleCtrl* Instantiate(ui::ParentCtrl* p, std::vector<video::VideoInfo> info);
  void AddBtn() override;
  void Init() override;
  void Btn_Start(gui::EventContext& context);
  void Back() override;
  using ui::ChildCtrl::Close;
  void Close(bool b) override;
};

}  // namespace training
