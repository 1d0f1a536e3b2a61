/*
 * Turns the recorded openers into a way back and the set-up panels' pages into a TestingInfo.
 */
#include "acuity/VisionTestFlow.h"

#include <stdexcept>

namespace acuity {

BackTarget BackTargetOf(const std::vector<std::string>& ctrlNames) {
  if (ctrlNames.empty()) {
    throw std::out_of_range("the acuity test screen was left without a recorded opener");
  }
  const std::string& opener = ctrlNames.front();
  return {opener == "VisionUserInfo" || opener == "VisionUserTestInfo", opener};
}

// The casts check nothing, so pages must match enum values; magnification stays 0 until
// TestingProcedure applies the distance.
TestingInfo SetupAnswers(int modePage, int glassesPage, int distancePage) {
  TestingInfo info;
  info.mode = static_cast<modeE>(modePage);
  info.glasses = static_cast<glassesE>(glassesPage);
  info.distance = static_cast<distanceE>(distancePage);
  return info;
}

}  // namespace acuity
