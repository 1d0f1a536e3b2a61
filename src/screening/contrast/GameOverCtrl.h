// The contrast test's result screen: one page when every answer was right, another when any was
// wrong or missing; test again or back to the self-test menu.
#pragma once

#include <cstdint>

#include "screening/contrast/ContrastGame.h"
#include "screening/shell/GameShell.h"
#include "ui/ContrastTestBinder.h"
#include "ui/CtrlNames.h"

namespace ContrastTest {

class GameOverCtrl : public screening::GameResult<GameOverCtrl, pkg::ContrastTest::UI_GameOver> {
 public:
  static constexpr ui::PanelSpec kPanel{
      .package = ui::CtrlNames::ContrastTest,
      .component = ui::ChildNames::GameOver,
      .animType = ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd};  // 34
  static constexpr screening::GameSpec kGame = ContrastTest::kGame;

  explicit GameOverCtrl(std::int32_t failure) : GameResult(failure), failure(failure) {}
  std::int32_t failure;

  void OpenPlay(ui::ParentCtrl* parent);
  void ShowLook();
};

}  // namespace ContrastTest
