#include "ui/MainCtrl.h"

#include "engine/Log.h"
#include "gui/GComponent.h"
#include "ui/ChildCtrl.h"
#include "ui/CtrlManager.h"
#include "ui/Gfgui.h"

namespace ui {

void MainCtrl::Instantiate(const std::string& name) {
  engine::Log::Info("MainCtrl Show " + name);
  ctrlName = name;
  m_panel = nullptr;  // the set-up finds the new view's panel
  view_ = Gfgui::ShowToGRoot(name, name, std::nullopt, true);
  if (!view_) engine::Log::Error(name + ": the package " + name + " cannot make its view");
}

void MainCtrl::Close() {
  // The panels live inside this screen's view: they go with it, before it.
  CloseOpenedPanels();
  TelecontrolCtrl::Close();
}

bool MainCtrl::LeaveFor(const std::string& screen) {
  if (!CtrlManager::GetCtrl<MainCtrl>(screen)) {
    CtrlManager::ShowPanel(this, screen);
    return false;
  }
  Close();
  CtrlManager::ShowPanel(this, screen);
  return true;
}

void MainCtrl::DropView() {
  if (!Gfgui::FisNil(view_.get())) Gfgui::ClosePackage(view_.get(), false);
  view_.reset();
}

}  // namespace ui
