// The Shuttle play screen, on the UI root: Schulte grids of 3x3 up to 9x9 clicked in ascending
// order on one 180-second clock; at the end the result screen opens for the same plan.
#pragma once

#include <vector>

#include "training/ShuttleRun.h"
#include "ui/ChildCtrl.h"
#include "video/VideoInfo.h"

namespace gui {
class GList;
}

namespace training::Shuttle {

class GameingCtrl : public ui::ChildCtrl {
 public:
  static GameingCtrl* inst;
  ~GameingCtrl() override;

  std::vector<video::VideoInfo> videoInfo;
  ShuttleRun run;

  static GameingCtrl* Instantiate(ui::ParentCtrl* p, std::vector<video::VideoInfo> info);
  void Init() override;
  // Lays out the current grid's numbers (shuffled by the run) in n x n square cells.
  void UpdateLevelInfo();
  void onClickItem(gui::EventContext& context);
  void LevelUpAction();
  void GameOver();
  // Stops the clock and asks; a confirmed quit returns to the plan's screen with no result.
  void Back() override;
  using ui::ChildCtrl::Close;
  void Close(bool b) override;
  gui::GList* List() const;

 private:
  void StartClock();
  void ShowTime();
  struct Area {
    double x = 0, y = 0, width = 0, height = 0;
  } gridArea_;
};

}  // namespace training::Shuttle
