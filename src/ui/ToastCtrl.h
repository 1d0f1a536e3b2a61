// The toast panel: shows a short message near the bottom of the screen, above everything, for a
// given time; every toast is its own component ended by its own timer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/InstRef.h"
#include "ui/ParentCtrl.h"
#include "ui/ToastSink.h"

namespace ui {

class ToastCtrl : public ParentCtrl {
 public:
  // Becomes `inst` and the application's toast entry (ToastSink).
  ToastCtrl();

  // The toast panel while it lives.
  static inline InstRef<ToastCtrl> inst;

  // Shows `msg` for `toastEnum` milliseconds.
  void Instantiate(const std::string& msg, std::int32_t toastEnum);
  void Instantiate(const std::string& msg, ToastEnum length) {
    Instantiate(msg, static_cast<std::int32_t>(length));
  }

  // The texts of the toasts on screen now, bottom to top (for the driver and tests).
  static std::vector<std::string> Showing();

  // Toasts sit at this height on the 1080-unit canvas.
  static constexpr double kToastY = 810;
};

}  // namespace ui
