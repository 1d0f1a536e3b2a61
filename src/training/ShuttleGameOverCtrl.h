// The Shuttle result screen, on the UI root: a grade page by the grids finished, the best result
// stored, today's completion recorded for the current vision user, and a countdown that moves on
// to the next item of the plan by itself.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "training/SkipCountdown.h"
#include "ui/ChildCtrl.h"
#include "video/VideoInfo.h"

namespace training::Shuttle {

class GameOverCtrl : public ui::ChildCtrl {
 public:
  static constexpr std::string_view keyLevel = "Shuttle.GameOver.level";
  static GameOverCtrl* inst;
  ~GameOverCtrl() override;

  std::vector<video::VideoInfo> videoInfo;
  std::int32_t level = 0;
  SkipCountdown countdown;

  static GameOverCtrl* Instantiate(ui::ParentCtrl* p, std::int32_t level,
                                   std::vector<video::VideoInfo> info);
  void AddBtn() override;
  void Init() override;
  void Btn_Test(gui::EventContext& context);
  void Btn_Share(gui::EventContext& context);
  // The next plan item (or, for the last one, back to the plan's screen).
  void Btn_Skip();
  void Back() override;
  using ui::ChildCtrl::Close;
  void Close(bool b) override;

 private:
  bool leaving_ = false;
};

}  // namespace training::Shuttle
