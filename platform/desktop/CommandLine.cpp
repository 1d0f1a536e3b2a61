/*
 * Turns the arguments into resolved options, or into an exit code and a message for the caller to
 * print. CLI11 fills plain locals first; leftover arguments and the size are then checked, and the
 * paths are worked out last. Separate helpers read a size and fit a 16:9 window to a given area.
 */
#include "desktop/CommandLine.h"

#include <algorithm>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdlib>

namespace desktop {

namespace {

// The whole text must be one number: "720x2" stops at the x and fails. `out` may already be
// written when this returns false, as with 20000.
bool ParseSide(std::string_view text, int& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= 1 && out <= 16384;
}

std::string DefaultDataDir() {
  // An empty variable counts as unset. With no HOME either, the path becomes relative to the
  // working directory.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/ovisel";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/ovisel";
}

CommandLineResult Fail(std::string line) {
  CommandLineResult r;
  r.exitCode = 2;
  r.message = "ovisel: " + line;
  return r;
}

}  // namespace

bool ParseSize(const std::string& text, int& width, int& height) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  // Parsed into locals so that the caller's sizes stay untouched on failure.
  int w = 0, h = 0;
  if (!ParseSide(std::string_view(text).substr(0, x), w) ||
      !ParseSide(std::string_view(text).substr(x + 1), h)) {
    return false;
  }
  width = w;
  height = h;
  return true;
}

WindowSize FitSixteenByNine(int availableWidth, int availableHeight) {
  // Whole steps of 16x9 keep the ratio exact: 1366x700 gives min(85, 77, 120) = 77, so 1232x693.
  int k = std::min({availableWidth / 16, availableHeight / 9, 120});
  k = std::max(k, 1);
  return {16 * k, 9 * k};
}

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app{"Ovisel: eye care for children", "ovisel"};
  // Unknown arguments are collected instead of thrown, so the checks below can word their own
  // message.
  app.allow_extras(true);
  std::string size, data, config, log, script;
  uint64_t seed = 0;
  bool headless = false;
  bool calibrate = false;
  app.add_option("--size", size,
                 "window size WxH (default: the largest 16:9 window up to 1920x1080 that fits the "
                 "desktop; headless 1920x1080)");
  app.add_flag("--headless", headless, "no window: software renderer and simulated time");
  app.add_flag("--calibrate", calibrate,
               "open the screen calibration (a bank card's outline) over the hall");
  app.add_option("--data", data, "private data folder");
  app.add_option("--config", config, "settings file (default <data>/ovisel.toml)");
  auto* seedOption = app.add_option("--seed", seed, "seed of all the program's randomness");
  app.add_option("--log", log, "log file (default <data>/ovisel.log)");
  app.add_option("--script", script, "scenario file, or - for commands on standard input");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp is itself a ParseError, so it has to be caught first or help would end with code
    // 2.
    CommandLineResult r;
    r.message = app.help();
    return r;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    // Keeps the message to one line.
    for (char& c : what) {
      if (c == '\n') c = ' ';
    }
    return Fail(what);
  }
  std::vector<std::string> extra = app.remaining();
  if (!extra.empty()) {
    const std::string& first = extra.front();
    if (!first.empty() && first[0] == '-') return Fail("unknown flag " + first);
    return Fail("unexpected argument " + first);
  }

  Options o;
  if (!size.empty() && !ParseSize(size, o.width, o.height)) {
    return Fail("--size: expected WxH (1-16384 each), got " + size);
  }
  o.sizeGiven = !size.empty();
  o.headless = headless;
  o.calibrate = calibrate;
  // Resolved before the next two, whose defaults lie inside it.
  o.dataDir = data.empty() ? DefaultDataDir() : data;
  o.configFile = config.empty() ? o.dataDir + "/ovisel.toml" : config;
  o.logFile = log.empty() ? o.dataDir + "/ovisel.log" : log;
  o.script = script;
  // The count tells a given --seed 0 from no seed at all.
  if (seedOption->count() > 0) o.seed = seed;
  CommandLineResult r;
  r.options = o;
  return r;
}

}  // namespace desktop
