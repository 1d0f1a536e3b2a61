#include "ui/MainCtrl.h"

#include "engine/Log.h"
#include "ui/Gfgui.h"

namespace ui {

void MainCtrl::Instantiate(const std::string& name) {
  engine::Log::Info("MainCtrl Show " + name);
  ctrlName = name;
  m_panel = nullptr;  // the set-up finds the new view's panel
  view_ = Gfgui::ShowToGRoot(name, name, std::nullopt, true);
  if (!view_) engine::Log::Error(name + ": the package " + name + " cannot make its view");
}

}  // namespace ui
