// The controller layer that knows its view and its neighbours: the opener (upper), the panel it
// opened last (child), and the lifecycle operations every screen and panel overrides.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/ButtonMonitor.h"

namespace gui {
class GComponent;
}

namespace ui {

class ParentCtrl;

// A link to another controller that reads as none once that controller is destroyed (a closed
// child panel), so a cascade never follows a dangling pointer.
class CtrlRef {
 public:
  CtrlRef() = default;
  CtrlRef(ParentCtrl* ctrl);  // NOLINT: links are assigned from plain pointers
  ParentCtrl* get() const { return alive_.expired() ? nullptr : ctrl_; }
  ParentCtrl* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ParentCtrl* other) const { return get() == other; }

 private:
  ParentCtrl* ctrl_ = nullptr;
  std::weak_ptr<const void> alive_;
};

class ParentCtrl : public ButtonMonitor {
 public:
  CtrlRef upper;
  CtrlRef child;
  // The component that holds the view; none means the UI root.
  gui::GComponent* ParentCom = nullptr;
  std::string ctrlName;
  // The child panels opened from this controller that belong to it: they close when it closes.
  std::vector<CtrlRef> opened;

  const std::shared_ptr<gui::GComponent>& view() const { return view_; }
  void SetView(std::shared_ptr<gui::GComponent> v) { view_ = std::move(v); }

  virtual void Close();
  // Logs the name; screens register their buttons after calling it.
  virtual void AddBtn();
  // Logs the name, then UpdateInfo.
  virtual void Init();
  virtual void UpdateInfo();
  // Switches the per-frame updates; the view stays as it is.
  virtual void SetEnable(bool b);

  // Closes the panels in `opened` that are still open (with Close(false)) and forgets them.
  void CloseOpenedPanels();

  // Re-adds the view to its holder, above its siblings.
  void ToTop();

 protected:
  std::shared_ptr<gui::GComponent> view_;
};

}  // namespace ui
