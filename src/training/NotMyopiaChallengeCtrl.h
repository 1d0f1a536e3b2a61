// The Not-myopia challenge "NotMyopiaChallenge": the first catalogue entry's items as cards. It
// hides while something opened from it is shown.
#pragma once

#include "training/TrainingMenuCtrl.h"
#include "ui/NotMyopiaChallengeBinder.h"

namespace training {

class NotMyopiaChallengeCtrl
    : public TrainingMenu<NotMyopiaChallengeCtrl, pkg::NotMyopiaChallenge::UI_NotMyopiaChallenge,
                          0> {
 public:
  void SetEnable(bool b) override;
};

}  // namespace training
