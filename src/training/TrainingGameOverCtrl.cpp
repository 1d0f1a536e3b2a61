/*
 * Turns the run's right answers into the score, stores the best and shows both with a badge.
 */
#include "training/TrainingGameOverCtrl.h"

#include "gui/GLoader.h"
#include "training/Scoring.h"
#include "training/TrainingGameingCtrl.h"

namespace training::Training {

void GameOverCtrl::OpenPlay(ui::ParentCtrl* parent) {
  GameingCtrl::Instantiate(parent);
}

void GameOverCtrl::ShowLook() {
  fraction = ScoreOf(level);
  // Stored before RefreshEntry, because the entry screen reads its best from this key. 10 answers
  // score 34 and get game_test_lv3.
  best = screening::shell::RecordBest(keyFraction, fraction);
  auto* p = binding()->m_panel;
  p->m_Text_Fraction->SetVar("fraction", std::to_string(fraction))->FlushVars();
  p->m_Text_LastFraction->SetVar("fraction", std::to_string(best))->FlushVars();
  p->m_Ld_Level->SetURL("ui://Game/" + std::string(TrainingBadge(fraction)));
  screening::shell::RefreshEntry(kGame.screen);
}

}  // namespace training::Training
