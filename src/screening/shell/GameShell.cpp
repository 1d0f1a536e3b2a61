/*
 * Holds the steps the screen templates share that need no template parameter: best results, level
 * labels, and finding, hiding or closing the entry screen. Entry screens are looked up by name
 * through CtrlManager, so a result screen needs no pointer to its entry. A missing label or screen
 * is tolerated throughout.
 */
#include "screening/shell/GameShell.h"

#include "data/BestResult.h"
#include "data/SaveData.h"
#include "engine/Log.h"
#include "gui/GComponent.h"
#include "gui/GTextField.h"
#include "ui/Gfgui.h"
#include "ui/MainCtrl.h"

namespace screening::shell {

// With no stored value, or one that cannot be read as a 32-bit integer, the label keeps the text
// it has.
void ShowStoredBest(std::string_view key, gui::GTextField* label) {
  if (!label || !data::SaveData::HasKey(key)) return;
  const auto best = data::SaveData::TryGetVal<std::int32_t>(key);
  if (!best) return;
  SetLevelVar(label, *best);
}

std::int32_t RecordBest(std::string_view key, std::int32_t result) {
  return data::BestResult::Record(key, result);
}

void SetLevelVar(gui::GTextField* label, std::int32_t value) {
  if (!label) return;
  label->SetVar("level", std::to_string(value))->FlushVars();
}

void RefreshEntry(const char* screen) {
  if (auto* entry = ui::CtrlManager::GetCtrl<ui::MainCtrl>(screen)) {
    // A registered controller may have no panel at the moment, so both are checked before its
    // labels are touched.
    if (ui::CtrlManager::HasPanel(screen)) entry->UpdateInfo();
  }
}

void LeaveToMenu(const char* screen, const char* menu) {
  auto* entry = ui::CtrlManager::GetCtrl<ui::MainCtrl>(screen);
  if (entry && ui::CtrlManager::HasPanel(screen)) {
    entry->Close();
  } else {
    engine::Log::Warning(std::string("GameOver: the entry screen ") + screen + " is not open");
  }
  // The menu opens even when the entry screen was not, so the player still gets there; the opener
  // may then be null.
  ui::CtrlManager::ShowPanel(entry, menu);
}

// GamePlay keeps the answer in covered_, so it later shows the opener again only if it really hid
// it.
bool SetPanelShown(ui::ParentCtrl* ctrl, bool shown) {
  auto* screen = dynamic_cast<ui::TelecontrolCtrl*>(ctrl);
  if (!screen || !screen->m_panel || screen->m_panel->IsDisposed()) return false;
  screen->m_panel->SetVisible(shown);
  return true;
}

void LoadPackage(const char* package) {
  if (package) ui::Gfgui::LoadPackage(package, false);
}

}  // namespace screening::shell
