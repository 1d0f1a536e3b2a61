// The typed base of a child panel: `class GlassesCtrl : public ui::Panel<GlassesCtrl,
// pkg::VisionTest::UI_Glasses>` with a `static constexpr ui::PanelSpec kPanel{package, component}`.
// Panel::Instantiate(parent, carried...) makes the view, checks once that it is the generated
// binding `View` (an error naming package, component and controller when not: no panel opens),
// creates the controller with the carried answers as its constructor's arguments, links it to its
// opener, refers to it in the class-wide `inst`, then runs AddBtn and Init in the declared order.
// `inst` reads as none once the panel ends in any way.
#pragma once

#include <string>
#include <typeinfo>
#include <utility>

#include "engine/Runtime.h"
#include "ui/AnimType.h"
#include "ui/Binding.h"
#include "ui/ChildCtrl.h"
#include "ui/InstRef.h"

namespace ui {

// Which of AddBtn and Init runs first. Most panels bind their buttons first; the lessons, the
// player, the articles and the tips dialog fill their view first.
enum class PanelOrder { AddBtnFirst, InitFirst };

struct PanelSpec {
  const char* package;
  const char* component;
  // Inside the opener's view, sized to it (the usual case); else full-screen on the UI root.
  bool inParent = true;
  PanelOrder order = PanelOrder::AddBtnFirst;
  PanelOwner owner = PanelOwner::Opener;
  // The opening and closing animations (AnimType flags).
  std::int32_t animType = AnimType::SizeStart | AnimType::SizeEnd;
  // Back closes the panel with its animation (the usual case); else ChildCtrl's Back: the opener
  // and the panel close and the hall opens.
  bool backClosesPanel = true;
};

template <class Self, class View>
class Panel : public ChildCtrl {
 public:
  // The panel of this class opened last, while it is open.
  static inline InstRef<Self> inst;

  template <class... Carried>
  static Self* Instantiate(ParentCtrl* parent, Carried&&... carried) {
    constexpr const PanelSpec& spec = Self::kPanel;
    auto view = MakeView(parent, spec.package, spec.component, spec.inParent);
    View* bound = BindView<View>(view.get(), spec.package, spec.component, typeid(Self));
    if (!bound) {
      DiscardView(view);
      return nullptr;
    }
    Self* panel = engine::Runtime::Get().Create<Self>(std::forward<Carried>(carried)...);
    panel->binding_ = bound;
    panel->Attach(parent, spec.package, spec.component, std::move(view), spec.owner);
    inst.Set(panel);
    if constexpr (spec.order == PanelOrder::InitFirst) {
      panel->Init();
      panel->AddBtn();
    } else {
      panel->AddBtn();
      panel->Init();
    }
    return panel;
  }

  Panel() { animType = Self::kPanel.animType; }

  void Back() override {
    if constexpr (Self::kPanel.backClosesPanel) {
      AnimClose(true);
    } else {
      ChildCtrl::Back();
    }
  }

  using ChildCtrl::Close;
  void Close(bool b) override {
    inst.Release(static_cast<Self*>(this));
    ChildCtrl::Close(b);
  }

  // The bound view; set before AddBtn and Init run.
  View* binding() const { return binding_; }

 private:
  View* binding_ = nullptr;
};

}  // namespace ui
