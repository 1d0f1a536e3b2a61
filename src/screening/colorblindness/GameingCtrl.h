// The colour-blindness test's play screen: five of the ten plates in a random order; for each the
// child picks the number seen among four, or "看不清".
#pragma once

#include <cstdint>
#include <vector>

#include "screening/colorblindness/ColorBlindnessGame.h"
#include "screening/colorblindness/ColorBlindnessRules.h"
#include "screening/shell/GameShell.h"
#include "ui/ColorBlindnessBinder.h"
#include "ui/CtrlNames.h"

namespace ColorBlindness {

class GameingCtrl : public screening::GamePlay<GameingCtrl, pkg::ColorBlindness::UI_Gameing> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::ColorBlindness,
                                        .component = ui::ChildNames::Gameing};

  // The plate table, and this run's shuffled copy of it.
  std::vector<Plate> levels{ColorBlindness::levels.begin(), ColorBlindness::levels.end()};
  std::vector<Plate> _levels;
  // Plates answered wrongly (or with "看不清") in this run: the run's result.
  std::int32_t colorBlindnessLevel = 0;
  // The button position of the plate's number on the plate shown.
  int trueIndex = 0;

  void Init() override;
  // Shows plate `level` of the run with freshly ordered buttons.
  void ShowPlate();
  void onClickItem(gui::EventContext& context);

  std::int32_t Result() const { return colorBlindnessLevel; }
  int RoundSeconds() const { return 0; }
  void OpenResult(ui::ParentCtrl* parent, std::int32_t result);
};

}  // namespace ColorBlindness
