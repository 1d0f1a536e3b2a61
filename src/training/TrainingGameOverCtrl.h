// The Training result screen, inside the entry screen: the score of the run, the best score and
// a badge by the score.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/ChildCtrl.h"

namespace training::Training {

class GameOverCtrl : public ui::ChildCtrl {
 public:
  static constexpr std::string_view keyFraction = "Training.GameOver.fraction";
  static GameOverCtrl* inst;
  ~GameOverCtrl() override;

  // Handed over as the right answers; replaced by the score.
  std::int32_t fraction = 0;

  static GameOverCtrl* Instantiate(ui::ParentCtrl* p, std::int32_t fraction);
  void AddBtn() override;
  void Init() override;
  void Btn_Test(gui::EventContext& context);
  void Btn_More(gui::EventContext& context);
  void Back() override;
  using ui::ChildCtrl::Close;
  void Close(bool b) override;
};

}  // namespace training::Training
