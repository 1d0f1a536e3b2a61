/*
 * Runs the questionnaire one question at a time. Init clears the run and shows question 0; each
 * accepted click is scored, moves level on and redraws the panel, until the last one ends the run
 * through GameOver, which calls OpenResult. No tick is started here, so a question has no time
 * limit.
 */
#include "screening/eyehealth/GameingCtrl.h"

#include <string>

#include "gui/GButton.h"
#include "gui/GList.h"
#include "gui/GLoader.h"
#include "gui/GTextField.h"
#include "gui/UIPackage.h"
#include "screening/eyehealth/GameOverCtrl.h"

namespace EyeHealth {

void GameingCtrl::Init() {
  level = 0;
  scores = {};
  ShowQuestion();
  ui::ChildCtrl::Init();
  binding()->m_panel->m_Lst_Button->onClickItem.Add(
      [this](gui::EventContext& c) { onClickItem(c); });
}

void GameingCtrl::ShowQuestion() {
  auto* p = binding()->m_panel;
  screening::shell::SetLevelVar(p->m_Text_Level, level + 1);
  p->m_Text_Title->SetText(titles[level]);
  // Pictures are numbered from 1, so level 0 loads eyetest_pic1.
  p->m_Ld_Image->SetURL(gui::UIPackage::GetItemURL(ui::CtrlNames::EyeHealth,
                                                   "eyetest_pic" + std::to_string(level + 1)));
  gui::GList* list = p->m_Lst_Button;
  // The old buttons go back to the pool first, so a two-answer question keeps none of the previous
  // four.
  list->RemoveChildrenToPool();
  const auto& texts = answers[level];
  const ListLayout layout = LayoutFor(static_cast<int>(texts.size()));
  list->SetColumnCount(layout.columns);
  // Buttons share the list's width: two a row on the 2 x 2 layout, the whole width on one column.
  const double width = (list->width() - list->columnGap() * (layout.columns - 1)) / layout.columns;
  for (const std::string& text : texts) {
    if (auto* button = dynamic_cast<gui::GButton*>(list->AddItemFromPool())) {
      button->SetWidth(width);
      button->SetTitle(text);
    }
  }
  list->SetHeight(ListHeight(layout.lines, static_cast<int>(list->lineGap())));
}

void GameingCtrl::onClickItem(gui::EventContext& context) {
  // After the last answer level is 22, past the end of the tables, so a late click must stop here.
  if (Ended() || !context.data || level >= questionCount) return;
  const int i = binding()->m_panel->m_Lst_Button->GetChildIndex(context.data);
  if (i < 0) return;
  Score(scores, level, i);
  ++level;
  if (level < questionCount) {
    ShowQuestion();
    return;
  }
  GameOver();
}

// The shell's result is only the number of questions answered, so it is ignored and the scores are
// passed instead.
void GameingCtrl::OpenResult(ui::ParentCtrl* parent, std::int32_t) {
  GameOverCtrl::Instantiate(parent, scores);
}

}  // namespace EyeHealth
