// The one way code outside the toast panel shows a toast. The toast panel installs itself here
// when it is created; until then (and in tests without the UI) a toast is only written to the log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ui {

// Display times in milliseconds; every toast of the application uses LENGTH_LONG.
enum class ToastEnum : std::int32_t { LENGTH_SHORT = 2000, LENGTH_LONG = 3500 };

class ToastSink {
 public:
  using Show = std::function<void(const std::string& msg, std::int32_t milliseconds)>;

  // Installs the toast panel's entry (an empty function uninstalls it).
  static void Install(Show show);
  static bool Installed();

  // Shows `msg` for `milliseconds`; returns false (after logging a warning) when no toast panel
  // is installed.
  static bool Toast(const std::string& msg, std::int32_t milliseconds);
  static bool Toast(const std::string& msg, ToastEnum length = ToastEnum::LENGTH_LONG) {
    return Toast(msg, static_cast<std::int32_t>(length));
  }
};

}  // namespace ui
