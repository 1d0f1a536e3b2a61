/*
 * Draws the grids of a run and feeds it clicks and clock steps, while ShuttleRun decides what each
 * one means. A click's outcome selects the sound and either updates the wanted number, lays out
 * the next grid or ends the game. The clock and the last grid both end in GameOver. Back stops the
 * clock while it asks and starts it again if the player stays.
 */
#include "training/ShuttleGameingCtrl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Task.h"
#include "gui/GButton.h"
#include "gui/GList.h"
#include "gui/GTextField.h"
#include "training/ShuttleGameOverCtrl.h"
#include "ui/AudioHelper.h"
#include "video/Tips.h"

namespace training::Shuttle {
namespace {

constexpr const char* kRight = "ui://Shuttle/正确提示音";
constexpr const char* kWrong = "ui://Shuttle/错误提示音";

void SetVar(gui::GTextField* text, const char* var, std::int32_t value) {
  if (!text) return;
  text->SetVar(var, std::to_string(value));
  text->FlushVars();
}

}  // namespace

gui::GList* GameingCtrl::List() const {
  return binding()->m_panel->m_Lst_Box;
}

void GameingCtrl::Init() {
  btnPosIndex = 0;
  run = ShuttleRun{};
  auto* p = binding()->m_panel;
  if (p->m_Text_Time) p->m_Text_Time->SetText(std::to_string(run.time));
  SetVar(p->m_Text_Level, "level", run.level + 1);
  StartClock();
  // NewGrid has to come before UpdateLevelInfo, since a fresh run holds no numbers and the cells
  // read them.
  run.NewGrid();
  UpdateLevelInfo();
  ui::ChildCtrl::Init();
  if (p->m_Lst_Box) {
    // Clearing first leaves one handler if Init runs again, so a tap is not counted twice.
    p->m_Lst_Box->onClickItem.Clear();
    p->m_Lst_Box->onClickItem.Add([this](gui::EventContext& c) { onClickItem(c); });
  }
}

void GameingCtrl::StartClock() {
  // The game's own clock under the shell's name, so that every close stops it: each start takes
  // one second off at once, so the game ends 179 s after it began.
  StopTick();
  // The coroutine gets self as a parameter, which is copied into its frame; a capture would die
  // with the temporary lambda.
  StartTask(kTimerTask, [](GameingCtrl* self) -> engine::Task {
    while (true) {
      if (self->run.Tick()) {
        self->GameOver();
        co_return;
      }
      co_await engine::Seconds(1);
      self->ShowTime();
    }
  }(this));
}

void GameingCtrl::ShowTime() {
  binding()->m_panel->m_Text_Time->SetText(std::to_string(run.time));
}

void GameingCtrl::UpdateLevelInfo() {
  gui::GList* list = List();
  if (!list) return;
  const std::int32_t n = run.n();
  const std::int32_t font = ShuttleRun::FontSize(n);
  list->RemoveChildrenToPool();
  list->SetColumnGap(0);
  list->SetLineGap(0);
  list->SetColumnCount(n);
  list->SetLineCount(n);
  // Square cells filling the list's designed area, n across and n down, centred in it.
  if (gridArea_.width <= 0) gridArea_ = {list->x(), list->y(), list->width(), list->height()};
  // The side is rounded down to whole units. An area of 700 x 800 with n = 3 gives cells of 233, a
  // list of 699, and offsets of 0.5 across and 50.5 down. The area is measured once because
  // SetSize below changes the list.
  const double side = std::floor(std::min(gridArea_.width, gridArea_.height) / n);
  list->SetXY(gridArea_.x + (gridArea_.width - side * n) / 2,
              gridArea_.y + (gridArea_.height - side * n) / 2);
  list->SetSize(side * n, side * n);
  std::size_t next = 0;
  for (std::int32_t r = 0; r < n; ++r) {
    for (std::int32_t c = 0; c < n; ++c) {
      auto* cell = dynamic_cast<pkg::Shuttle::UI_ShuttleBlock*>(list->AddItemFromPool());
      if (!cell) continue;
      cell->SetSize(side, side);
      if (cell->m_title) cell->m_title->SetFontSize(font);
      cell->SetTitle(std::to_string(run.numbers[next++]));
      if (cell->m_type) cell->m_type->SetSelectedIndex(ShuttleRun::CellShade(r, c));
    }
  }
}

void GameingCtrl::onClickItem(gui::EventContext& context) {
  auto* cell = dynamic_cast<gui::GButton*>(context.data);
  if (!cell || run.over || Ended()) return;
  std::int32_t number = 0;
  try {
    // stoi throws when the title does not start with a number; such a cell is ignored.
    number = std::stoi(cell->title());
  } catch (const std::exception&) {
    return;
  }
  auto* p = binding()->m_panel;
  switch (run.OnClick(number)) {
    case ShuttleRun::Click::Wrong:
      ui::AudioHelper::GPlayOneShotSound(kWrong);
      break;
    case ShuttleRun::Click::Right:
      ui::AudioHelper::GPlayOneShotSound(kRight);
      // nowIndex has already moved on, so this shows the number to find next: 2 after a click on
      // 1.
      SetVar(p->m_Text_Num, "num", run.nowIndex);
      break;
    case ShuttleRun::Click::GridDone:
      ui::AudioHelper::GPlayOneShotSound(kRight);
      SetVar(p->m_Text_Num, "num", 1);
      LevelUpAction();
      break;
    case ShuttleRun::Click::Finished:
      ui::AudioHelper::GPlayOneShotSound(kRight);
      GameOver();
      break;
  }
}

void GameingCtrl::LevelUpAction() {
  // The run has already shuffled the next grid's numbers; the clock goes on.
  SetVar(binding()->m_panel->m_Text_Level, "level", run.level + 1);
  ShowTime();
  UpdateLevelInfo();
}

void GameingCtrl::OpenResult(ui::ParentCtrl* parent, std::int32_t result) {
  GameOverCtrl::Instantiate(parent, result, videoInfo);
}

void GameingCtrl::Back() {
  if (Ended()) return;
  StopTick();
  video::Tips::Instantiate(this, [this](bool quit) {
    if (quit) {
      Close(true);
    } else {
      // Only the task is new; run keeps its remaining time and its grid.
      StartClock();
    }
  });
}

}  // namespace training::Shuttle
