// The colour game's result screen: this run's squares and the best, a tip and a badge chosen by
// this run; play again or back to the game menu.
#pragma once

#include <cstdint>
#include <string_view>

#include "screening/color/ColorGame.h"
#include "screening/shell/GameShell.h"
#include "ui/ColorTestBinder.h"
#include "ui/CtrlNames.h"

namespace ColorTest {

class GameOverCtrl : public screening::GameResult<GameOverCtrl, pkg::ColorTest::UI_GameOver> {
 public:
  static constexpr ui::PanelSpec kPanel{
      .package = ui::CtrlNames::ColorTest,
      .component = ui::ChildNames::GameOver,
      .animType = ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd};  // 34
  static constexpr screening::GameSpec kGame = ColorTest::kGame;
  static constexpr std::string_view keyLevel = kGame.bestKey;

  using GameResult::GameResult;
  void OpenPlay(ui::ParentCtrl* parent);
  void ShowLook();
};

}  // namespace ColorTest
