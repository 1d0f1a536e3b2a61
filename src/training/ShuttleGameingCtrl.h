// The Shuttle play screen, on the UI root: Schulte grids of 3x3 up to 9x9 clicked in ascending
// order on one 180-second clock; at the end the result screen opens for the same plan.
#pragma once

#include <vector>

#include "screening/shell/GameShell.h"
#include "training/ShuttleRun.h"
#include "ui/CtrlNames.h"
#include "ui/ShuttleBinder.h"
#include "video/VideoInfo.h"

namespace gui {
class GList;
}

namespace training::Shuttle {

class GameingCtrl : public screening::GamePlay<GameingCtrl, pkg::Shuttle::UI_Gameing> {
 public:
  static constexpr ui::PanelSpec kPanel{
      .package = ui::ChildNames::Shuttle, .component = ui::ChildNames::Gameing, .inParent = false};
  explicit GameingCtrl(std::vector<video::VideoInfo> info) : videoInfo(std::move(info)) {}

  std::vector<video::VideoInfo> videoInfo;
  ShuttleRun run;

  void Init() override;
  // Lays out the current grid's numbers (shuffled by the run) in n x n square cells.
  void UpdateLevelInfo();
  void onClickItem(gui::EventContext& context);
  void LevelUpAction();
  // Stops the clock and asks; a confirmed quit returns to the plan's screen with no result.
  void Back() override;
  gui::GList* List() const;

  std::int32_t Result() const { return run.level; }
  int RoundSeconds() const { return ShuttleRun::timeMax; }
  void OpenResult(ui::ParentCtrl* parent, std::int32_t result);

 private:
  void StartClock();
  void ShowTime();
  struct Area {
    double x = 0, y = 0, width = 0, height = 0;
  } gridArea_;
};

}  // namespace training::Shuttle
