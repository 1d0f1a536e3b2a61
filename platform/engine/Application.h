// The program's dealings with the desktop: opening a URL in the system browser (xdg-open started
// with posix_spawn, never through a shell) and the quit request the host loop reads. Every opened
// URL is recorded; in record-only mode (tests, headless) nothing is started.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Application {
 public:
  // Opens `url` if it is an http, https, file or mailto URL without control characters; returns
  // false (and logs) otherwise or when the opener could not be started.
  static bool OpenURL(const std::string& url);
  static void SetRecordOnly(bool recordOnly);
  static bool IsRecordOnly();
  static const std::vector<std::string>& OpenedUrls();
  static void ClearOpenedUrls();
  // The program that opens URLs (default "xdg-open", found on PATH).
  static void SetOpener(std::string program);

  static void Quit();
  static bool IsQuitRequested();
  static void ClearQuit();
};

}  // namespace engine
