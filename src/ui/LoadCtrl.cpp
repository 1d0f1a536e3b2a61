/*
 * Keeps at most one percentage panel behind the static Load: getCtrl raises or opens it, then
 * onLoad writes 0.
 */
#include "ui/LoadCtrl.h"

#include "engine/Log.h"
#include "ui/CtrlManager.h"
#include "ui/ScreenRegistry.h"

namespace ui {

OVISEL_SCREEN(LoadCtrl, Load);

LoadCtrl* LoadCtrl::getCtrl() {
  if (Load) {
    Load->ToTop();
  } else {
    // A failed opening and a controller of another type both become null, leaving Load empty.
    Load.Set(dynamic_cast<LoadCtrl*>(CtrlManager::ShowPanel(nullptr, CtrlNames::Load)));
    if (!Load) return nullptr;
  }
  Load->onLoad(0);
  return Load;
}

void LoadCtrl::onLoad(std::int32_t v) {
  gui::GTextField* text = binding() ? binding()->m_Text_Load : nullptr;
  if (!text) {
    engine::Log::Error("Load: the view has no text Text_Load");
    return;
  }
  text->SetVar("p", std::to_string(v))->FlushVars();
  engine::Log::Info("Load: " + std::to_string(v));
}

void LoadCtrl::Close() {
  // Released first, so Load already reads as none while the base closes.
  Load.Release(this);
  MainCtrl::Close();
}

std::string LoadCtrl::shownText() const {
  gui::GTextField* text = binding() ? binding()->m_Text_Load : nullptr;
  return text ? text->displayText() : std::string();
}

}  // namespace ui
