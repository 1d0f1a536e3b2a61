/*
 * Starts a run inside the entry screen and shows the stored best score there.
 */
#include "training/TrainingCtrl.h"

#include "data/SaveData.h"
#include "training/TrainingGameOverCtrl.h"
#include "training/TrainingGameingCtrl.h"
#include "ui/ScreenRegistry.h"

namespace training {

OVISEL_SCREEN(TrainingCtrl, Training);

void TrainingCtrl::StartPlay() {
  Training::GameingCtrl::Instantiate(this);
}

void TrainingCtrl::UpdateInfo() {
  GameEntry::UpdateInfo();
  auto* view = binding();
  if (!view || !view_ || view_->IsDisposed()) return;
  // With no stored score the text is left as it is; the key is the one the result screen writes.
  if (auto best = data::SaveData::TryGetVal<std::int32_t>(Training::GameOverCtrl::keyFraction))
    view->m_panel->m_Text_Fraction->SetVar("fraction", std::to_string(*best))->FlushVars();
}

}  // namespace training
