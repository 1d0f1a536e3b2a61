// The Not-myopia challenge "NotMyopiaChallenge": the first catalogue entry's items as cards. It
// hides while something opened from it is shown.
#pragma once

#include "training/TrainingMenuCtrl.h"

namespace training {

class NotMyopiaChallengeCtrl : public TrainingMenuCtrl {
 public:
  NotMyopiaChallengeCtrl() : TrainingMenuCtrl(0) {}
  void SetEnable(bool b) override;
};

}  // namespace training
