/*
 * Supplies the default lifecycle that controllers extend, and the links between them. Init leads
 * into UpdateInfo; Close clears the listeners, then has CtrlManager close the panel by name.
 */
#include "ui/ParentCtrl.h"

#include "engine/Log.h"
#include "gui/GComponent.h"
#include "gui/GRoot.h"
#include "ui/ChildCtrl.h"
#include "ui/CtrlManager.h"

namespace ui {

CtrlRef::CtrlRef(ParentCtrl* ctrl) : ctrl_(ctrl) {
  // For a null ctrl, alive_ stays empty, which counts as expired, so get() gives null.
  if (ctrl) alive_ = ctrl->Lifetime();
}

void ParentCtrl::Close() {
  engine::Log::Info("Close --->" + ctrlName);
  ClearAllListen();
  CtrlManager::ClosePanel(ctrlName);
}

void ParentCtrl::AddBtn() {
  engine::Log::Info(ctrlName + "--->Add Btn");
}

void ParentCtrl::Init() {
  engine::Log::Info(ctrlName + "--->Init");
  UpdateInfo();
}

void ParentCtrl::UpdateInfo() {
  engine::Log::Info(ctrlName + "--->UpdateInfo");
}

void ParentCtrl::SetEnable(bool b) {
  enabled = b;
}

void ParentCtrl::CloseOpenedPanels() {
  if (opened.empty()) return;
  // A closing panel may open or close others: work on the list as it was.
  std::vector<CtrlRef> panels;
  panels.swap(opened);
  for (const CtrlRef& ref : panels) {
    // A panel destroyed by an earlier Close in this loop reads as null here and is skipped.
    if (auto* panel = dynamic_cast<ChildCtrl*>(ref.get())) panel->Close(false);
  }
}

void ParentCtrl::ToTop() {
  if (!view_ || view_->IsDisposed()) return;
  gui::GComponent* holder = ParentCom ? ParentCom : gui::GRoot::inst();
  if (holder) holder->AddChild(view_);
}

}  // namespace ui
