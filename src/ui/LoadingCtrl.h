// The loading panel with a progress bar, shown during start-up and while the hall and the login
// screen are built. At most one is open; asking again raises it and resets it to 0.
#pragma once

#include <cstdint>

#include "ui/InstRef.h"
#include "ui/LoadingBinder.h"
#include "ui/Screen.h"

namespace ui {

class LoadingCtrl : public Screen<LoadingCtrl, pkg::Loading::UI_Loading> {
 public:
  static constexpr ScreenSpec kScreen{.viewOnly = true};
  // The open loading panel.
  static inline InstRef<LoadingCtrl> loading;

  // Opens the panel (or raises the open one) and sets it to 0 of `max`.
  static LoadingCtrl* getCtrl(std::int32_t max);
  // The bar shows `v`; `m` >= 0 also sets its maximum (-1 keeps it).
  void onLoad(std::int32_t v, std::int32_t m);
  void Close() override;

  // The bar's value and maximum (none while the view is missing).
  double value() const;
  double max() const;
};

}  // namespace ui
