// The letter game's play screen: a grid of one letter with a single look-alike among them; the
// player picks it, 15 seconds for the first round and 30 for every later one.
#pragma once

#include <cstdint>

#include "screening/distinguish/DistinguishRules.h"
#include "screening/distinguish/DistinguishTestGame.h"
#include "screening/shell/GameShell.h"
#include "ui/CtrlNames.h"
#include "ui/DistinguishTestBinder.h"

namespace DistinguishTest {

class GameingCtrl : public screening::GamePlay<GameingCtrl, pkg::DistinguishTest::UI_Gameing> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::DistinguishTest,
                                        .component = ui::ChildNames::Gameing};

  std::int32_t setColor = 0;
  // The letter pair of the previous round; none before the first.
  int lastRandomNum = -1;

  void Init() override;
  // Round set-up: cells as large as the board allows, a new pair and answer for `level`.
  void UpdateLevelInfo();
  void onClickItem(gui::EventContext& context);

  int RoundSeconds() const { return level == 0 ? kFirstRoundSeconds : kRoundSeconds; }
  void OpenResult(ui::ParentCtrl* parent, std::int32_t result);
  const Round& round() const { return round_; }
  double cellSide() const { return side_; }

 private:
  Round round_;
  double side_ = 0;
};

}  // namespace DistinguishTest
