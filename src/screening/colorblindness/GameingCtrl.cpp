/*
 * Leads the child through a shuffled copy of the plate table, one click per plate, and hands the
 * number of misses to the result screen. level is both the count of plates answered and the index
 * of the plate to show, and trueIndex belongs to the buttons on screen, so ShowPlate renews it
 * with them.
 */
#include "screening/colorblindness/GameingCtrl.h"

#include <string>

#include "gui/GButton.h"
#include "gui/GList.h"
#include "gui/GLoader.h"
#include "gui/UIPackage.h"
#include "screening/colorblindness/GameOverCtrl.h"
#include "ui/Tools/Tools.h"

namespace ColorBlindness {

void GameingCtrl::Init() {
  _levels = ui::Tools::Tools::RandomSort(levels);
  colorBlindnessLevel = 0;
  level = 0;
  ShowPlate();
  ui::ChildCtrl::Init();
  binding()->m_panel->m_Lst_Button->onClickItem.Add(
      [this](gui::EventContext& c) { onClickItem(c); });
}

void GameingCtrl::ShowPlate() {
  auto* p = binding()->m_panel;
  const Plate& plate = _levels[level];
  screening::shell::SetLevelVar(p->m_Text_Level, level + 1);
  p->m_Ld_Image->SetURL(gui::UIPackage::GetItemURL(ui::CtrlNames::ColorBlindness,
                                                   "colortest_pic" + std::to_string(plate[0])));
  gui::GList* list = p->m_Lst_Button;
  // Emptied first, so that each button's place in the list equals its place in buttons.titles;
  // trueIndex is compared with that place.
  list->RemoveChildrenToPool();
  const PlateButtons buttons =
      MakeButtons(plate, ui::Tools::Tools::RandomSort(std::vector<int>{1, 2, 3, 4}));
  trueIndex = buttons.trueIndex;
  for (const std::string& title : buttons.titles)
    if (auto* button = dynamic_cast<gui::GButton*>(list->AddItemFromPool()))
      button->SetTitle(title);
}

void GameingCtrl::onClickItem(gui::EventContext& context) {
  if (Ended() || !context.data) return;
  const int k = binding()->m_panel->m_Lst_Button->GetChildIndex(context.data);
  if (k < 0) return;
  if (IsMiss(k, trueIndex)) ++colorBlindnessLevel;
  ++level;
  // Tested before the next plate is shown: the fifth click raises level from 4 to 5 and ends the
  // run, so no sixth plate appears.
  if (level >= platesPerRun) {
    GameOver();
    return;
  }
  ShowPlate();
}

void GameingCtrl::OpenResult(ui::ParentCtrl* parent, std::int32_t result) {
  GameOverCtrl::Instantiate(parent, result);
}

}  // namespace ColorBlindness
