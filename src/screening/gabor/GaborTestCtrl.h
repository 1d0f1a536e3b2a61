// The Gabor pair game's entry screen "GaborTest": how to play, the best number of levels cleared,
// and the start button that opens a run inside it.
#pragma once

#include "screening/gabor/GaborTestGame.h"
#include "screening/shell/GameShell.h"
#include "ui/GaborTestBinder.h"

namespace screening {

class GaborTestCtrl : public GameEntry<GaborTestCtrl, pkg::GaborTest::UI_GaborTest> {
 public:
  static constexpr GameSpec kGame = GaborTest::kGame;
  void StartPlay();
};

}  // namespace screening
