// Improve eyesight "ImproveEyesight": the second catalogue entry's items as cards. Unlike the
// Not-myopia challenge it stays visible under what it opened.
#pragma once

#include "training/TrainingMenuCtrl.h"
#include "ui/ImproveEyesightBinder.h"

namespace training {

class ImproveEyesightCtrl
    : public TrainingMenu<ImproveEyesightCtrl, pkg::ImproveEyesight::UI_ImproveEyesight, 1> {};

}  // namespace training
