// The `ovisel` program's flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace desktop {

struct Options {
  int width = 1920;
  int height = 1080;
  bool sizeGiven = false;  // --size: else a window fits the desktop (headless: 1920x1080)
  bool headless = false;
  bool calibrate = false;  // --calibrate: the calibration panel opens over the hall
  std::string dataDir;  // resolved: --data, else $XDG_DATA_HOME/ovisel, else ~/.local/share/ovisel
  std::string configFile;  // resolved: --config, else <data>/ovisel.toml
  std::optional<uint64_t> seed;
  std::string logFile;  // resolved: --log, else <data>/ovisel.log
  std::string script;   // "" none, "-" standard input
};

struct CommandLineResult {
  std::optional<Options> options;
  int exitCode = 0;     // when options is empty: 0 after --help, 2 for a bad command line
  std::string message;  // the help text, or one line naming the bad flag
};

CommandLineResult ParseCommandLine(int argc, const char* const* argv);

// "WxH" with both sides from 1 to 16384.
bool ParseSize(const std::string& text, int& width, int& height);

struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};
// The largest 16:9 window, at most 1920x1080, that fits in `available` pixels (a desktop's usable
// area less the window's frame); at least 16x9.
WindowSize FitSixteenByNine(int availableWidth, int availableHeight);

}  // namespace desktop
