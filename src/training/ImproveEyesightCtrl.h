// Improve eyesight "ImproveEyesight": the second catalogue entry's items as cards. Unlike the
// Not-myopia challenge it stays visible under what it opened.
#pragma once

#include "training/TrainingMenuCtrl.h"

namespace training {

class ImproveEyesightCtrl : public TrainingMenuCtrl {
 public:
  ImproveEyesightCtrl() : TrainingMenuCtrl(1) {}
};

}  // namespace training
