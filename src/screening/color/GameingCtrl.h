// The colour game's play screen: a grid of equal squares with one slightly different; the player
// picks it within 30 seconds, and every find makes the difference smaller.
#pragma once

#include <cstdint>

#include "screening/color/ColorGame.h"
#include "screening/color/ColorRules.h"
#include "screening/shell/GameShell.h"
#include "ui/ColorTestBinder.h"
#include "ui/CtrlNames.h"

namespace ColorTest {

class GameingCtrl : public screening::GamePlay<GameingCtrl, pkg::ColorTest::UI_Gameing> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::ColorTest,
                                        .component = ui::ChildNames::Gameing};

  // The answer cell of the round on screen (row + column x 256).
  std::int32_t setColor = 0;

  void Init() override;
  // Round set-up: a new grid, colours and answer for `level`.
  void UpdateLevelInfo();
  void onClickItem(gui::EventContext& context);

  int RoundSeconds() const { return kRoundSeconds; }
  void OpenResult(ui::ParentCtrl* parent, std::int32_t result);
  const Round& round() const { return round_; }

 private:
  Round round_;
  double gridCentreY_ = 0;
};

}  // namespace ColorTest
