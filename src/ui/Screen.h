// The typed base of a main screen: `class HallCtrl : public ui::Screen<HallCtrl,
// pkg::Hall::UI_Hall>`. Opening the screen makes its view (component <name> of package <name>),
// checks once that it is the generated binding `View` (an error naming package, component and
// controller when not, and the screen does not open), then runs the screen's AddBtn and Init. A
// screen says how it opens with its own `static constexpr ui::ScreenSpec kScreen{...}`; it
// registers itself with OVISEL_SCREEN (ui/ScreenRegistry.h) next to its controller.
#pragma once

#include <string>
#include <typeinfo>

#include "ui/AnimType.h"
#include "ui/Binding.h"
#include "ui/MainCtrl.h"

namespace ui {

struct ScreenSpec {
  // Built under the loading panel: 0 while the buttons are bound, 30 before the set-up, closed at
  // the end (the screens that take long to build).
  bool underLoadingPanel = false;
  // Only the view: no AddBtn and no set-up (the loading panels).
  bool viewOnly = false;
  // The opening and closing animations (AnimType flags).
  std::int32_t animType = AnimType::SizeStart | AnimType::SizeEnd;
};

// AddBtn and Init of a screen whose view is bound, the way `spec` says.
void RunOpeningSteps(MainCtrl& screen, const ScreenSpec& spec);

template <class Self, class View>
class Screen : public MainCtrl {
 public:
  static constexpr ScreenSpec kScreen{};

  void Instantiate(const std::string& name) override {
    MainCtrl::Instantiate(name);
    binding_ = BindView<View>(view_.get(), name, name, typeid(Self));
    if (!binding_) {
      DropView();
      return;
    }
    animType = Self::kScreen.animType;
    RunOpeningSteps(*this, Self::kScreen);
  }

  // The bound view of the last opening; none before the first.
  View* binding() const { return binding_; }

 private:
  View* binding_ = nullptr;
};

}  // namespace ui
