// The letter game's result screen: this run's odd letters and the best, a tip and a badge chosen
// by this run; play again or back to the game menu.
#pragma once

#include <cstdint>
#include <string_view>

#include "screening/distinguish/DistinguishTestGame.h"
#include "screening/shell/GameShell.h"
#include "ui/CtrlNames.h"
#include "ui/DistinguishTestBinder.h"

namespace DistinguishTest {

class GameOverCtrl : public screening::GameResult<GameOverCtrl, pkg::DistinguishTest::UI_GameOver> {
 public:
  static constexpr ui::PanelSpec kPanel{
      .package = ui::CtrlNames::DistinguishTest,
      .component = ui::ChildNames::GameOver,
      .animType = ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd};  // 34
  static constexpr screening::GameSpec kGame = DistinguishTest::kGame;
  static constexpr std::string_view keyLevel = kGame.bestKey;

  using GameResult::GameResult;
  void OpenPlay(ui::ParentCtrl* parent);
  void ShowLook();
};

}  // namespace DistinguishTest
