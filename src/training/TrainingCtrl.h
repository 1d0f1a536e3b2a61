// The Training game's entry screen "Training", opened from the Game menu: how to play, the best
// score, and the start of a run inside it.
#pragma once

#include <string>

#include "ui/MainCtrl.h"

namespace gui {
class EventContext;
}

namespace training {

class TrainingCtrl : public ui::MainCtrl {
 public:
  void Instantiate(const std::string& name) override;
  void AddBtn() override;
  void Init() override;
  // Shows the stored best score.
  void UpdateInfo() override;
  void Btn_Start(gui::EventContext& context);
  // Back to the Game menu.
  void Back() override;
};

}  // namespace training
