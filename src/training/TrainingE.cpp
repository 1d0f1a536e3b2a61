/*
 * Turns a size index into the E's side in UI units and its picture in screen pixels, both from the
 * same screen facts and magnification, and maps a swipe to a direction index.
 */
#include "training/TrainingE.h"

#include "acuity/OptotypePicture.h"
#include "acuity/OptotypeSize.h"
#include "engine/Log.h"
#include "gui/GRoot.h"
#include "ui/Tools/Screen.h"

namespace training {

namespace {

const ui::Tools::Screen& Facts() {
  // Static, so the reference returned below stays valid after the call.
  static const ui::Tools::Screen defaults;
  const ui::Tools::Screen* facts = ui::Tools::Screen::inst.get();
  if (!facts) {
    engine::Log::Warning("Training: no screen facts from the host yet; sizing with the defaults");
    facts = &defaults;
  }
  return *facts;
}

}  // namespace

std::shared_ptr<const gui::Picture> TrainingEPicture(std::int32_t sizeIndex, double degrees) {
  const float pixels =
      Facts().GetMMY(acuity::OptotypeMillimetres(sizeIndex, acuity::kTrainingMagnification));
  // Written as a negation so that a NaN size is refused along with zero and negative ones.
  if (!(pixels > 0)) return nullptr;
  return acuity::OptotypePicture(acuity::modeE::E, pixels, degrees, true);
}

float TrainingESide(std::int32_t sizeIndex) {
  const ui::Tools::Screen* facts = &Facts();
  gui::GRoot* root = gui::GRoot::inst();
  // A missing root or a scale that is not positive counts as 1.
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
