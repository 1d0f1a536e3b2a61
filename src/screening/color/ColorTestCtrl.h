// The colour game's entry screen "ColorTest": how to play, the best number of squares found, and
// the start button that opens a run inside it.
#pragma once

#include "screening/color/ColorGame.h"
#include "screening/shell/GameShell.h"
#include "ui/ColorTestBinder.h"

namespace screening {

class ColorTestCtrl : public GameEntry<ColorTestCtrl, pkg::ColorTest::UI_ColorTest> {
 public:
  static constexpr GameSpec kGame = ColorTest::kGame;
  void StartPlay();
};

}  // namespace screening
