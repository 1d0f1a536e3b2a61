// The `ovisel` program's flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace desktop {

struct Options {
  int width = 1920;
  int height = 1080;
  bool headless = false;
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

}  // namespace desktop
