#include "ui/ChildCtrl.h"

#include "engine/Log.h"
#include "gui/GComponent.h"
#include "gui/GGraph.h"
#include "ui/CtrlManager.h"
#include "ui/Gfgui.h"

namespace ui {

namespace {

// Whether an object is drawn: it and every parent up to the root are visible.
bool OnScreen(const gui::GObject* o) {
  for (; o; o = o->parent())
    if (!o->InternalVisible()) return false;
  return true;
}

}  // namespace

gui::GObject* ChildCtrl::DimLayer(gui::GComponent* view) {
  if (!view || view->IsDisposed()) return nullptr;
  // A translucent graph covering `holder`, as its first child.
  auto dimOf = [](gui::GComponent* holder) -> gui::GObject* {
    if (!holder || holder->numChildren() == 0) return nullptr;
    auto* dim = dynamic_cast<gui::GGraph*>(holder->GetChildAt(0));
    if (!dim) return nullptr;
    const unsigned alpha = dim->color() & 0xFFu;
    const bool covers = dim->x() <= 0 && dim->y() <= 0 && dim->width() >= holder->width() - 1 &&
                        dim->height() >= holder->height() - 1;
    return covers && alpha > 0 && alpha < 0xFF ? dim : nullptr;
  };
  // Under the panel, so that it covers the window while the panel grows and shrinks; a view
  // without a panel may carry it itself, and a panel its own.
  if (gui::GObject* dim = dimOf(view)) return dim;
  return dimOf(dynamic_cast<gui::GComponent*>(view->GetChild("panel")));
}

std::shared_ptr<gui::GComponent> ChildCtrl::MakeView(ParentCtrl* p, const std::string& pkg,
                                                     const std::string& ctrlName, bool com) {
  engine::Log::Info("ChildCtrl Show " + ctrlName);
  const std::string guid = Gfgui::NewGuid();
  std::shared_ptr<gui::GComponent> view;
  if (com) {
    if (!p || !p->view() || p->view()->IsDisposed()) {
      engine::Log::Error(ctrlName + ": no parent view to show the panel in");
    } else {
      view = Gfgui::ShowToComponnent(pkg, ctrlName, p->view().get(), guid, true);
    }
  } else {
    view = Gfgui::ShowToGRoot(pkg, ctrlName, guid, true);
  }
  if (!view) engine::Log::Error(ctrlName + ": the package " + pkg + " cannot make the panel");
  return view;
}

void ChildCtrl::DiscardView(const std::shared_ptr<gui::GComponent>& view) {
  if (!Gfgui::FisNil(view.get())) Gfgui::ClosePackage(view.get(), false);
}

void ChildCtrl::Attach(ParentCtrl* p, const std::string& package, const std::string& name,
                       std::shared_ptr<gui::GComponent> v, PanelOwner owner) {
  objectName = name;
  pkg = package;
  self = this;
  ctrlName = name;
  view_ = std::move(v);
  upper = p;
  if (p) {
    p->child = this;
    if (owner == PanelOwner::Opener) {
      std::erase_if(p->opened, [](const CtrlRef& ref) { return !ref; });
      p->opened.emplace_back(this);
    }
    p->SetEnable(false);
  }
  // One dim layer however many panels are stacked: over a panel (or screen) whose dim layer is
  // on the screen, this one's own dim layer stays hidden. A dim layer under a panel that covers
  // the window (hidden with it) does not count.
  if (gui::GObject* dim = DimLayer(view_.get())) {
    for (ParentCtrl* below = p; below;) {
      gui::GObject* theirs = DimLayer(below->view().get());
      if (theirs && OnScreen(theirs)) {
        dim->SetVisible(false);
        break;
      }
      auto* panel = dynamic_cast<ChildCtrl*>(below);
      below = panel ? panel->upper.get() : nullptr;
    }
  }
}

void ChildCtrl::AnimClose(bool b) {
  TelecontrolCtrl::AnimClose(false);
  if (!b) return;
  if ((animType & AnimType::allEnd) != 0) {
    Invoke(kCloseSeconds, [this] { Close(true); });
  } else {
    Close(true);
  }
}

void ChildCtrl::Close(bool b) {
  if (closed_) return;  // a cascade and a delayed close may both reach a panel
  closed_ = true;
  TelecontrolCtrl::Close();
  if (b && upper) upper->SetEnable(true);
  if (ParentCtrl* inner = child.get()) {
    if (auto* panel = dynamic_cast<ChildCtrl*>(inner)) {
      panel->Close(true);
    } else {
      inner->Close();
    }
  }
  CloseOpenedPanels();
  if (!Gfgui::FisNil(view_.get())) Gfgui::ClosePackage(view_.get(), false);
  if (self) self->Destroy();
}

void ChildCtrl::Init() {
  TelecontrolCtrl::Init();
  StartTask("EnableUpper", [](ChildCtrl* panel) -> engine::Task {
    co_await engine::NextFrame();
    if (panel->upper) panel->upper->SetEnable(true);
  }(this));
}

void ChildCtrl::SetEnable(bool b) {
  if (upper) upper->SetEnable(b);
  ParentCtrl::SetEnable(b);
}

void ChildCtrl::Back() {
  if (ParentCtrl* opener = upper.get()) opener->Close();
  Close();
  CtrlManager::ShowPanel(self, CtrlNames::Hall);
}

}  // namespace ui
