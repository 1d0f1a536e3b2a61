/*
 * Keeps one loading panel in the static `Load`: getCtrl() raises or opens it and resets the text
 * to 0, onLoad() updates the percentage, and Close() frees the slot for a new panel.
 */
#include "app/LoadCtrl.h"

#include "engine/Log.h"
#include "ui/CtrlManager.h"
#include "ui/LoadBinder.h"

namespace app {
namespace {

// Gives null for an empty view or one of another type, which callers must check.
gui::GTextField* Text(const std::shared_ptr<gui::GComponent>& view) {
  auto* panel = dynamic_cast<pkg::Load::UI_Load*>(view.get());
  return panel ? panel->m_Text_Load : nullptr;
}

}  // namespace

LoadCtrl* LoadCtrl::Load = nullptr;

LoadCtrl* LoadCtrl::getCtrl() {
  if (Load) {
    Load->ToTop();
  } else {
    Load = dynamic_cast<LoadCtrl*>(ui::CtrlManager::ShowPanel(nullptr, ui::CtrlNames::Load));
    if (!Load) return nullptr;
  }
  Load->onLoad(0);
  return Load;
}

void LoadCtrl::onLoad(std::int32_t v) {
  gui::GTextField* text = Text(view_);
  if (!text) {
    engine::Log::Error("Load: the view has no text Text_Load");
    return;
  }
  text->SetVar("p", std::to_string(v))->FlushVars();
}

void LoadCtrl::Close() {
  if (Load == this) Load = nullptr;
  ui::MainCtrl::Close();
}

std::string LoadCtrl::shownText() const {
  gui::GTextField* text = Text(view_);
  return text ? text->displayText() : std::string();
}

}  // namespace app
