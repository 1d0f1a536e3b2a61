// The shell every test and game is built on: an entry screen that introduces it and shows the
// best result, a play screen ("Gameing") on which the rounds run under a one-second countdown,
// and a result screen ("GameOver"). A game derives its three controllers from these templates
// and supplies only its rules, texts and the two links between its panels:
//
//   class ColorTestCtrl : public screening::GameEntry<ColorTestCtrl, pkg::ColorTest::UI_ColorTest>
//     static constexpr screening::GameSpec kGame{...};   void StartPlay();
//   class GameingCtrl : public screening::GamePlay<GameingCtrl, pkg::ColorTest::UI_Gameing>
//     kPanel; void Init(); int RoundSeconds() const; void OpenResult(ui::ParentCtrl*, int32_t);
//   class GameOverCtrl : public screening::GameResult<GameOverCtrl, pkg::ColorTest::UI_GameOver>
//     kPanel; explicit GameOverCtrl(int32_t level); void OpenPlay(ui::ParentCtrl*); ShowLook();
//
// src/screening/README.md tells the whole recipe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Task.h"
#include "gui/Event.h"
#include "ui/AnimType.h"
#include "ui/CtrlManager.h"
#include "ui/Panel.h"
#include "ui/Screen.h"

namespace gui {
class GTextField;
}

namespace screening {

// What a game is called and where it leads.
struct GameSpec {
  const char* screen;        // the entry screen's name, also the package name ("ColorTest")
  const char* menu;          // where the entry's Back and the result's Btn_More lead ("Game")
  std::string_view bestKey;  // the best result's preference key; empty: no best result is kept
  // A package the game's panels take pictures from (the badges of "Game"), loaded with the entry.
  const char* extraPackage = nullptr;
};

// Shared steps, not templates.
namespace shell {
// The entry label: the stored best in the variable "level" of `label`, when there is one.
void ShowStoredBest(std::string_view key, gui::GTextField* label);
// The best-result rule for `result` under `key`; answers the best including this run.
std::int32_t RecordBest(std::string_view key, std::int32_t result);
// Writes `value` into the variable "level" of `label` and refreshes it.
void SetLevelVar(gui::GTextField* label, std::int32_t value);
// Refreshes the entry screen registered as `screen` (its best-result label).
void RefreshEntry(const char* screen);
// Closes the entry screen `screen` (and with it the panels shown inside it) and opens `menu`.
void LeaveToMenu(const char* screen, const char* menu);
// Shows or hides the panel of screen `ctrl` (none: nothing); whether there was one.
bool SetPanelShown(ui::ParentCtrl* ctrl, bool shown);
// Loads `package` unless it is loaded already (none: nothing).
void LoadPackage(const char* package);
}  // namespace shell

// ---- The entry screen: Btn_Start opens a play screen inside it; its label shows the best.
// Self supplies `static constexpr GameSpec kGame` and `void StartPlay()` (opens its play screen
// with itself as the parent). The view needs panel/Btn_Start; panel/Text_Level when a best is
// kept.
template <class Self, class View>
class GameEntry : public ui::Screen<Self, View> {
 public:
  static constexpr ui::ScreenSpec kScreen{
      .animType = ui::AnimType::SizeStart | ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd |
                  ui::AnimType::ToTopEnd};  // 99

  void AddBtn() override {
    ui::MainCtrl::AddBtn();
    this->AddOnClick(this->binding()->m_panel->m_Btn_Start,
                     [this](gui::EventContext& c) { Btn_Start(c); });
  }

  void Init() override {
    shell::LoadPackage(Self::kGame.extraPackage);
    ui::MainCtrl::Init();
  }

  void Btn_Start(gui::EventContext&) { static_cast<Self*>(this)->StartPlay(); }

  void UpdateInfo() override {
    ui::MainCtrl::UpdateInfo();
    if constexpr (!Self::kGame.bestKey.empty()) {
      if (auto* view = this->binding())
        shell::ShowStoredBest(Self::kGame.bestKey, view->m_panel->m_Text_Level);
    }
  }

  // The menu opens with this screen as its opener, then this screen closes with its animation.
  void Back() override {
    ui::CtrlManager::ShowPanel(this, Self::kGame.menu);
    this->AnimClose(true);
  }
};

// ---- The play screen: the run's `level`, the round's `time` and the countdown "UpdateTimer".
// Self supplies kPanel, `Init` (its set-up, calling StartTick once), `int RoundSeconds() const`
// (the limit of the round now played) and `void OpenResult(ui::ParentCtrl* parent, int32_t
// result)` (opens its result screen in `parent`). It ends the run with GameOver(); Result() is
// what the result screen gets (the level unless Self says otherwise). The view needs
// panel/Text_Time and panel/Text_Level.
template <class Self, class View>
class GamePlay : public ui::Panel<Self, View> {
 public:
  static constexpr const char* kTimerTask = "UpdateTimer";
  // The play screen hides the whole entry screen beneath it, so the entry's panel is not drawn
  // while the run is on (its opening animation over, until the play screen starts to leave). A
  // play screen that lets its opener show through says false.
  static constexpr bool kCoversOpener = true;

  std::int32_t level = 0;  // rounds completed in this run
  std::int32_t time = 30;  // seconds left in the round

  std::int32_t Result() const { return level; }

  // Starts the one-second tick: each second `time` drops by one and is shown; at 0 the run ends.
  void StartTick() {
    this->StopTask(kTimerTask);
    this->StartTask(kTimerTask, UpdateTimer());
  }
  void StopTick() { this->StopTask(kTimerTask); }

  // A round was won: one more level, the round's full time shown at once. The pending tick goes
  // on, so the first second of the new round can be shorter.
  void LevelUp() {
    ++level;
    time = static_cast<const Self*>(this)->RoundSeconds();
    shell::SetLevelVar(this->binding()->m_panel->m_Text_Level, level);
    ShowTime();
  }

  void ShowTime();

  // The run is over: the tick stops, this screen closes without switching its opener on, and the
  // result screen opens in the same opener with the run's result.
  void GameOver() {
    if (ended_) return;
    ended_ = true;
    StopTick();
    UncoverOpener();
    ui::ParentCtrl* parent = this->upper.get();
    const std::int32_t result = static_cast<const Self*>(this)->Result();
    this->Close(false);
    static_cast<Self*>(this)->OpenResult(parent, result);
  }

  // Leaving without a result: nothing is stored, the entry screen is switched on again.
  void Back() override {
    if (ended_) return;
    ended_ = true;
    StopTick();
    UncoverOpener();
    ui::Panel<Self, View>::Back();
  }

  using ui::Panel<Self, View>::Close;
  void Close(bool b) override {
    ended_ = true;
    StopTick();
    UncoverOpener();
    ui::Panel<Self, View>::Close(b);
  }

  // True once the run has ended in any way: late clicks and timers must change nothing.
  bool Ended() const { return ended_; }

 protected:
  // Shared play set-up: level 0, the first round's time, "0" in the level label, the grid gaps.
  void StartRun(int firstRoundSeconds) {
    this->btnPosIndex = 0;
    level = 0;
    time = firstRoundSeconds;
    shell::SetLevelVar(this->binding()->m_panel->m_Text_Level, 0);
    if constexpr (Self::kCoversOpener) {
      this->Invoke(ui::TelecontrolCtrl::kOpenSeconds, [this] {
        if (!ended_) covered_ = shell::SetPanelShown(this->upper.get(), false);
      });
    }
  }

 private:
  engine::Task UpdateTimer() {
    for (;;) {
      co_await engine::Seconds(1);
      --time;
      if (time <= 0) {
        GameOver();
        co_return;
      }
      ShowTime();
    }
  }

  void UncoverOpener() {
    if (covered_) shell::SetPanelShown(this->upper.get(), true);
    covered_ = false;
  }

  bool ended_ = false;
  bool covered_ = false;
};

// ---- The result screen: Btn_Test plays again, Btn_More leaves to the menu, Back returns to the
// entry screen. Self supplies kPanel (component "GameOver"), `static constexpr GameSpec kGame`,
// a constructor taking the result, `void OpenPlay(ui::ParentCtrl* parent)` and, optionally,
// `void ShowLook()` for what else the screen shows (tips, badge, a controller page). With a best
// key the view needs panel/Text_NowLevel and panel/Text_LastLevel.
template <class Self, class View>
class GameResult : public ui::Panel<Self, View> {
 public:
  explicit GameResult(std::int32_t result) : level(result) {}

  std::int32_t level;     // this run's result
  std::int32_t best = 0;  // the best including this run (when a best is kept)

  void AddBtn() override {
    ui::ChildCtrl::AddBtn();
    auto* p = this->binding()->m_panel;
    this->AddOnClick(p->m_Btn_Test, [this](gui::EventContext& c) { Btn_Test(c); });
    this->AddOnClick(p->m_Btn_More, [this](gui::EventContext& c) { Btn_More(c); });
  }

  void Init() override {
    ui::ChildCtrl::Init();
    if constexpr (!Self::kGame.bestKey.empty()) {
      best = shell::RecordBest(Self::kGame.bestKey, level);
      shell::SetLevelVar(this->binding()->m_panel->m_Text_NowLevel, level);
      shell::SetLevelVar(this->binding()->m_panel->m_Text_LastLevel, best);
    }
    static_cast<Self*>(this)->ShowLook();
    if constexpr (!Self::kGame.bestKey.empty()) shell::RefreshEntry(Self::kGame.screen);
  }
  void ShowLook() {}

  // Play again: this screen closes and a fresh run starts in the same opener.
  void Btn_Test(gui::EventContext&) {
    ui::ParentCtrl* parent = this->upper.get();
    this->Close(false);
    static_cast<Self*>(this)->OpenPlay(parent);
  }
  // To the menu: the entry screen closes, taking this screen along.
  void Btn_More(gui::EventContext&) { shell::LeaveToMenu(Self::kGame.screen, Self::kGame.menu); }
};

template <class Self, class View>
void GamePlay<Self, View>::ShowTime() {
  if (auto* text = this->binding()->m_panel->m_Text_Time) text->SetText(std::to_string(time));
}

}  // namespace screening
