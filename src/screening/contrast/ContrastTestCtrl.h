// The contrast test's entry screen "ContrastTest": how to play and the start button that opens a
// run inside it.
#pragma once

#include "screening/contrast/ContrastGame.h"
#include "screening/shell/GameShell.h"
#include "ui/ContrastTestBinder.h"

namespace screening {

class ContrastTestCtrl : public GameEntry<ContrastTestCtrl, pkg::ContrastTest::UI_ContrastTest> {
 public:
  static constexpr GameSpec kGame = ContrastTest::kGame;
  void StartPlay();
};

}  // namespace screening
