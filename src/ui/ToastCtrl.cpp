/*
 * Shows each toast as a separate component on the GUI root. The constructor installs a callback in
 * ToastSink, which forwards messages to Instantiate; that builds the component, centres it and
 * registers a one-shot timer to dispose of it. No list of toasts is kept, so Showing finds them by
 * scanning the root's children.
 */
#include "ui/ToastCtrl.h"

#include "engine/Log.h"
#include "gui/GRoot.h"
#include "gui/UIPackage.h"
#include "ui/CtrlNames.h"
#include "ui/Gfgui.h"
#include "ui/ToastBinder.h"
#include "ui/Tools/Timer.h"

namespace ui {

ToastCtrl::ToastCtrl() {
  inst.Set(this);
  // The entry stays installed (it checks the panel's lifetime): a panel may end while the
  // program exits, after the entry's own storage is gone.
  ToastSink::Install([alive = Lifetime()](const std::string& msg, std::int32_t milliseconds) {
    // The lifetime is tested first, so `inst` is not read once the panel has ended.
    if (alive.expired() || !inst) {
      engine::Log::Warning("toast not shown, the toast panel is gone: \"" + msg + "\"");
      return;
    }
    inst->Instantiate(msg, milliseconds);
  });
}

void ToastCtrl::Instantiate(const std::string& msg, std::int32_t toastEnum) {
  ctrlName = ChildNames::Toast;
  Gfgui::LoadPackage("Toast", false);
  gui::GRoot* root = gui::GRoot::inst();
  gui::UIPackage* package = gui::UIPackage::GetByName("Toast");
  // Without the item nothing is shown, and nothing is logged.
  if (!root || !package || !package->GetItemByName("Toast")) return;
  auto created = package->CreateObject("Toast");
  auto toast = std::dynamic_pointer_cast<pkg::Toast::UI_Toast>(created);
  if (!toast || !toast->m_title) {
    engine::Log::Error("the Toast item is not a UI_Toast with a title; the toast \"" + msg +
                       "\" cannot be shown");
    // An object of the wrong type was still created, so it is disposed of here instead of being
    // left behind.
    if (created) created->Dispose();
    return;
  }
  engine::Log::Info("弹出Toast:\"" + msg + "\"");
  root->AddChild(toast);
  toast->m_title->SetText(msg);
  toast->SetXY(root->width() / 2 - toast->width() / 2, kToastY);
  // The timer holds the toast weakly and so does not prolong its life; one already gone or
  // disposed is skipped.
  std::weak_ptr<gui::GObject> weak = toast;
  // The timer counts in seconds: 3500 ms becomes 3.5.
  Tools::Timer::Register(static_cast<float>(toastEnum) / 1000.0f, [weak] {
    if (auto t = weak.lock(); t && !t->IsDisposed()) t->Dispose();
  });
}

std::vector<std::string> ToastCtrl::Showing() {
  std::vector<std::string> texts;
  gui::GRoot* root = gui::GRoot::inst();
  if (!root) return texts;
  for (const auto& child : root->children()) {
    auto* toast = dynamic_cast<pkg::Toast::UI_Toast*>(child.get());
    if (toast && !toast->IsDisposed() && toast->m_title) texts.push_back(toast->m_title->text());
  }
  return texts;
}

}  // namespace ui
