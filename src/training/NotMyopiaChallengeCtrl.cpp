/*
 * Registers the challenge screen and makes its view's visibility follow the enabled flag.
 */
#include "training/NotMyopiaChallengeCtrl.h"

#include "ui/ScreenRegistry.h"

namespace training {

OVISEL_SCREEN(NotMyopiaChallengeCtrl, NotMyopiaChallenge);

void NotMyopiaChallengeCtrl::SetEnable(bool b) {
  // The base gets the flag even when the view is absent or disposed.
  if (view_ && !view_->IsDisposed()) view_->SetVisible(b);
  TrainingMenu::SetEnable(b);
}

}  // namespace training
