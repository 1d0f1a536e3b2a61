#include "training/TrainingE.h"

#include "acuity/OptotypeSize.h"
#include "engine/Log.h"
#include "gui/GRoot.h"
#include "ui/Tools/Screen.h"

namespace training {

float TrainingESide(std::int32_t sizeIndex) {
  static const ui::Tools::Screen defaults;
  const ui::Tools::Screen* facts = ui::Tools::Screen::inst.get();
  if (!facts) {
    engine::Log::Warning("Training: no screen facts from the host yet; sizing with the defaults");
    facts = &defaults;
  }
  gui::GRoot* root = gui::GRoot::inst();
  const float scale = root && root->scaleY() > 0 ? static_cast<float>(root->scaleY()) : 1.0f;
  return acuity::OptotypeSide(*facts, sizeIndex, acuity::kTrainingMagnification, scale);
}

std::int32_t AnswerOf(input::GestureState state) {
  switch (state) {
    case input::GestureState::Up:
      return 3;
    case input::GestureState::Down:
      return 1;
    case input::GestureState::Right:
      return 0;
    case input::GestureState::Left:
      return 2;
    default:
      return kIgnored;
  }
}

}  // namespace training
