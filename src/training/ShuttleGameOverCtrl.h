// The Shuttle result screen, on the UI root: a grade page by the grids finished, the best result
// stored, today's completion recorded for the current vision user, and a countdown that moves on
// to the next item of the plan by itself.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "screening/shell/SkipCountdown.h"
#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "ui/ShuttleBinder.h"
#include "video/VideoInfo.h"

namespace training::Shuttle {

class GameOverCtrl : public ui::Panel<GameOverCtrl, pkg::Shuttle::UI_GameOver> {
 public:
  static constexpr ui::PanelSpec kPanel{
      .package = ui::ChildNames::Shuttle,
      .component = ui::ChildNames::GameOver,
      .inParent = false,
      .animType = ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd};  // 34
  static constexpr std::string_view keyLevel = "Shuttle.GameOver.level";

  GameOverCtrl(std::int32_t result, std::vector<video::VideoInfo> info)
      : videoInfo(std::move(info)), level(result) {}

  std::vector<video::VideoInfo> videoInfo;
  std::int32_t level = 0;
  screening::SkipCountdown countdown;

  void AddBtn() override;
  void Init() override;
  void Btn_Test(gui::EventContext& context);
  void Btn_Share(gui::EventContext& context);
  // The next plan item (or, for the last one, back to the plan's screen).
  void Btn_Skip();
  void Back() override;

 private:
  bool leaving_ = false;
};

}  // namespace training::Shuttle
