// The letter game's entry screen "DistinguishTest": how to play, the best number of odd letters
// found, and the start button that opens a run inside it.
#pragma once

#include "screening/distinguish/DistinguishTestGame.h"
#include "screening/shell/GameShell.h"
#include "ui/DistinguishTestBinder.h"

namespace screening {

class DistinguishTestCtrl
    : public GameEntry<DistinguishTestCtrl, pkg::DistinguishTest::UI_DistinguishTest> {
 public:
  static constexpr GameSpec kGame = DistinguishTest::kGame;
  void StartPlay();
};

}  // namespace screening
