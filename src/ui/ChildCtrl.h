// The base of every child panel: made on demand inside (or over) a parent's view with a controller
// of its own, and destroyed when it closes, closing every panel opened from it on the way. Panels
// derive from the typed base ui::Panel (ui/Panel.h).
#pragma once

#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "ui/TelecontrolCtrl.h"

namespace ui {

// Who closes a panel. A panel belongs to its opener (the usual case): a main screen's Close
// closes the panels it opened. A panel that outlives its opener on purpose belongs to the UI
// root and closes itself.
enum class PanelOwner { Opener, UiRoot };

class ChildCtrl : public TelecontrolCtrl {
 public:
  // The package the panel's component comes from.
  std::string pkg;
  // The controller itself, kept to destroy its scene object.
  ChildCtrl* self = nullptr;
  // The parent given at creation; the link Close(b) follows. Separate from ParentCtrl::upper,
  // which only ShowPanel sets.
  CtrlRef upper;

  // Creates a child panel of `p`: component `ctrlName` of package `pkg`, inside p's view when
  // `com`, else full-screen on the UI root. The caller then runs AddBtn and Init.
  template <class T>
  static T* Instantiate(ParentCtrl* p, const std::string& pkg, const std::string& ctrlName,
                        bool com);

  // A view's dim layer: the first child of its "panel" (or of the view) when that is a graph
  // covering it with a translucent fill; none otherwise.
  static gui::GObject* DimLayer(gui::GComponent* view);

  void AnimClose(bool b) override;
  using TelecontrolCtrl::Close;
  // Closes the panel and the panels opened from it; with `b` the opener is switched on again.
  virtual void Close(bool b);
  // The common set-up, then one frame later the opener is switched on again.
  void Init() override;
  // The opener first, then this panel.
  void SetEnable(bool b) override;
  // Closes the opener and this panel, then opens the hall.
  void Back() override;

 protected:
  // Steps 1-3 of Instantiate shared by every panel type: logs and makes the view.
  static std::shared_ptr<gui::GComponent> MakeView(ParentCtrl* p, const std::string& pkg,
                                                   const std::string& ctrlName, bool com);
  // Closes a view no panel was made for.
  static void DiscardView(const std::shared_ptr<gui::GComponent>& view);
  void Attach(ParentCtrl* p, const std::string& pkg, const std::string& ctrlName,
              std::shared_ptr<gui::GComponent> view, PanelOwner owner = PanelOwner::Opener);

 private:
  bool closed_ = false;
};

template <class T>
T* ChildCtrl::Instantiate(ParentCtrl* p, const std::string& pkg, const std::string& ctrlName,
                          bool com) {
  static_assert(std::is_base_of_v<ChildCtrl, T>, "child panels derive from ChildCtrl");
  auto view = MakeView(p, pkg, ctrlName, com);
  T* panel = engine::Runtime::Get().Create<T>();
  panel->Attach(p, pkg, ctrlName, std::move(view));
  return panel;
}

}  // namespace ui
