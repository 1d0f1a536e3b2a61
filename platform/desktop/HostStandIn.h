// The host activity of the desktop program: answers the application's bridge requests the way
// the phone's own activity does, with the window's facts, the clipboard and the desktop opener.
// Every answer is posted and reaches the application on a later frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/HostActivity.h"

namespace desktop {

// What the stand-in reports about the device: the window's size in pixels, the display's density
// (or the calibrated/overridden one) and the device channel.
struct ScreenFacts {
  int width = 1920;
  int height = 1080;
  double xdpi = 96;
  double dpi = 96;  // vertical pixels per inch, the one physical sizes are drawn by
  long long channel = 3000;
};

class HostStandIn : public engine::HostActivity {
 public:
  struct Hooks {
    // The facts at the moment of the request (the window may have been resized since start).
    std::function<ScreenFacts()> facts;
    // Puts text on the system clipboard; false when there is none (headless). The text is
    // recorded either way.
    std::function<bool(const std::string&)> setClipboard;
    // The file that "open settings" shows: the program's own settings file.
    std::string settingsFile;
  };

  explicit HostStandIn(Hooks hooks);

  void ExecuteEvent(const std::string& json) override;

  // Everything put on the clipboard, oldest first.
  const std::vector<std::string>& Clipboard() const { return clipboard_; }

  // The answer to the screen-facts request for `facts`.
  static nlohmann::ordered_json ScreenAnswer(const ScreenFacts& facts);
  // "file://" and `path` with the characters a URL cannot carry percent-encoded; "" unless the
  // path is absolute.
  static std::string FileUrl(const std::string& path);

 private:
  void Copy(const std::string& text, const char* why);
  void Answer(nlohmann::ordered_json answer);

  Hooks hooks_;
  std::vector<std::string> clipboard_;
};

}  // namespace desktop
