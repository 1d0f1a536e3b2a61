/*
 * Keeps one replaceable callback and passes toast requests to it, logging a warning instead while
 * it is empty.
 */
#include "ui/ToastSink.h"

#include <utility>

#include "engine/Log.h"

namespace ui {
namespace {

ToastSink::Show& Slot() {
  // A function-local static is constructed on first use, so Install works even during static
  // initialisation.
  static ToastSink::Show show;
  return show;
}

}  // namespace

void ToastSink::Install(Show show) {
  Slot() = std::move(show);
}

bool ToastSink::Installed() {
  return static_cast<bool>(Slot());
}

bool ToastSink::Toast(const std::string& msg, std::int32_t milliseconds) {
  if (!Slot()) {
    engine::Log::Warning("toast not shown, no toast panel: \"" + msg + "\"");
    return false;
  }
  Show show = Slot();  // the panel may reinstall itself while showing
  show(msg, milliseconds);
  return true;
}

}  // namespace ui
