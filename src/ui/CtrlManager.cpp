/*
 * Opens and closes main screens by name. Init creates the controllers once; ShowPanel enables one
 * and has it build its view, and ClosePanel disables it and closes the view but keeps the
 * controller for the next opening. panelList, which both consult, decides whether a screen counts
 * as open.
 */
#include "ui/CtrlManager.h"

#include <algorithm>

#include "gui/GComponent.h"
#include "ui/Gfgui.h"
#include "ui/ScreenRegistry.h"
#include "ui/ToastCtrl.h"

namespace ui {

// Holds plain pointers to controllers the runtime owns; iteration goes by name, not registration
// order.
std::map<std::string, MainCtrl*> CtrlManager::ctrlList;
std::vector<std::string> CtrlManager::panelList;

void CtrlManager::Init() {
  BindScreenPackages();
  ScreenRegistry::AddAll();
  BindLatePackages();
  AddParent<ToastCtrl>(ChildNames::Toast);
  engine::Log::Info("AddCtrl Over");
}

MainCtrl* CtrlManager::ShowPanel(ParentCtrl* upper, const std::string& ctrlName) {
  engine::Log::Info("准备实例化 " + ctrlName);
  if (HasPanel(ctrlName)) {
    engine::Log::Warning("请勿重复实例化同一个panel 已含有panel" + ctrlName);
    return nullptr;
  }
  // Checked before anything is recorded: a missing screen must not stay listed as open.
  auto it = ctrlList.find(ctrlName);
  if (it == ctrlList.end() || !it->second) {
    engine::Log::Error(ctrlName + " is nil !!!!!!!!!!!!!!!!");
    return nullptr;
  }
  // Listed before Instantiate, so a nested request for the same screen during set-up is refused. A
  // failed set-up takes the name out again.
  AddPanel(ctrlName);
  MainCtrl* ctrl = it->second;
  ctrl->enabled = true;
  ctrl->ParentCtrl::upper = upper;
  ctrl->Instantiate(ctrlName);
  if (!ctrl->view()) {
    // No view (its package or binding is wrong, said above): the screen did not open.
    ctrl->enabled = false;
    ClearPanel(ctrlName);
    return nullptr;
  }
  // Linked only after success, so a failed opening leaves the opener's previous child in place.
  if (upper) upper->child = ctrl;
  engine::Log::Info("Awake is over " + ctrlName);
  return ctrl;
}

void CtrlManager::ClosePanel(const std::string& ctrlName) {
  engine::Log::Info("Close is start " + ctrlName);
  if (!HasPanel(ctrlName)) {
    engine::Log::Warning(ctrlName + " 不存在,无法关闭,如果已在其他地方处理可以忽略");
    return;
  }
  auto it = ctrlList.find(ctrlName);
  if (it != ctrlList.end() && it->second) {
    MainCtrl* ctrl = it->second;
    ctrl->enabled = false;
    ctrl->m_panel = nullptr;  // it goes with the view
    if (!Gfgui::FisNil(ctrl->view().get())) Gfgui::ClosePackage(ctrl->view().get(), false);
  }
  ClearPanel(ctrlName);
}

bool CtrlManager::HasPanel(const std::string& name) {
  return std::find(panelList.begin(), panelList.end(), name) != panelList.end();
}

void CtrlManager::AddPanel(const std::string& name) {
  panelList.push_back(name);
}

void CtrlManager::ClearPanel(const std::string& name) {
  // Erases the first match only; an unlisted name changes nothing.
  auto it = std::find(panelList.begin(), panelList.end(), name);
  if (it != panelList.end()) panelList.erase(it);
}

void CtrlManager::Reset() {
  ctrlList.clear();
  panelList.clear();
}

}  // namespace ui
