#include "training/NotMyopiaChallengeCtrl.h"

#include "gui/GComponent.h"

namespace training {

void NotMyopiaChallengeCtrl::SetEnable(bool b) {
  if (view_ && !view_->IsDisposed()) view_->SetVisible(b);
  TrainingMenuCtrl::SetEnable(b);
}

}  // namespace training
