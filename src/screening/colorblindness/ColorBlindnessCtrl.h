// The colour-blindness test's entry screen "ColorBlindness": how to play and the start button
// that opens a run inside it.
#pragma once

#include "screening/colorblindness/ColorBlindnessGame.h"
#include "screening/shell/GameShell.h"
#include "ui/ColorBlindnessBinder.h"

namespace screening {

class ColorBlindnessCtrl
    : public GameEntry<ColorBlindnessCtrl, pkg::ColorBlindness::UI_ColorBlindness> {
 public:
  static constexpr GameSpec kGame = ColorBlindness::kGame;
  void StartPlay();
};

}  // namespace screening
