// The colour-blindness test's result screen: one page for fewer than two misses, another for two
// or more; test again or back to the self-test menu.
#pragma once

#include <cstdint>

#include "screening/colorblindness/ColorBlindnessGame.h"
#include "screening/shell/GameShell.h"
#include "ui/ColorBlindnessBinder.h"
#include "ui/CtrlNames.h"

namespace ColorBlindness {

class GameOverCtrl : public screening::GameResult<GameOverCtrl, pkg::ColorBlindness::UI_GameOver> {
 public:
  static constexpr ui::PanelSpec kPanel{
      .package = ui::CtrlNames::ColorBlindness,
      .component = ui::ChildNames::GameOver,
      .animType = ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd};  // 34
  static constexpr screening::GameSpec kGame = ColorBlindness::kGame;

  explicit GameOverCtrl(std::int32_t misses) : GameResult(misses), colorBlindnessLevel(misses) {}
  std::int32_t colorBlindnessLevel;

  void OpenPlay(ui::ParentCtrl* parent);
  void ShowLook();
};

}  // namespace ColorBlindness
