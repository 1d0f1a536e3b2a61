// The frames of animations, headless at 1920x1080: the opening of the login screen's consent
// panel at start-up and of other panels (each grows from 0.7 of its size over half a second),
// and the catalogue carousel turning after a swipe. Every frame from the one that opens the
// panel (the tap's, or the first after the start-up frame) or begins the swipe to the end of the
// animation is recorded as the program runs it (`record-frames`), so that the frame that makes
// the panel and its labels is counted as well as the last. Each row runs the program a few
// times, each with a fresh data folder, and reports the median over runs of the median drawing
// frame, and the slowest drawing frame of all runs, in milliseconds. With `--frames` after the
// number of runs, each run's drawing frames are listed in order under its row.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "panels/PanelRoutes.h"

namespace fs = std::filesystem;

namespace {

using benchrun::RunProgram;

// The opening lasts 15 frames at 30 a second, and its lock on input ends after it.
const std::string kOpening = "wait 0.6\nrecorded-frames\nquit\n";

// The commands that open a panel, from the routes file: its route without the waits at its end
// (so that the opening animation is still ahead), the frames recorded from its last command on
// (the tap that opens the panel) until the opening is over.
std::string RouteTo(const std::string& panel) {
  for (const e2e::PanelRoute& route : e2e::ReadPanelRoutes(OVISEL_PANEL_ROUTES)) {
    if (route.name != panel) continue;
    std::string commands = route.commands;
    // Drop the trailing "wait" lines, one at a time from the end.
    while (!commands.empty()) {
      const auto start = commands.rfind('\n', commands.size() - 2);
      const size_t from = start == std::string::npos ? 0 : start + 1;
      if (commands.compare(from, 4, "wait") != 0) break;
      commands.erase(from);
    }
    if (commands.empty()) return "";
    const auto last = commands.rfind('\n', commands.size() - 2);
    const size_t at = last == std::string::npos ? 0 : last + 1;
    return commands.substr(0, at) + "record-frames\n" + commands.substr(at) + kOpening;
  }
  return "";
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const bool listFrames = argc > 2 && std::string(argv[2]) == "--frames";
  fs::path dir = fs::temp_directory_path() / ("ovisel-animation-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Row {
    std::string name, script;
  };
  // The login's first frame is the program's start (its own benchmark); the consent panel is
  // drawn first in the second. (The about panel is left out: its opening is over by the end of
  // its route.)
  std::vector<Row> rows = {
      {"Login: the consent panel opening (start-up)", "record-frames\n" + kOpening},
      {"SignUp panel opening", "wait 1\n" + RouteTo("SignUp")},
      {"Retrieve panel opening", "wait 1\n" + RouteTo("Retrieve")},
      {"Setting/Service panel opening", "wait 1\n" + RouteTo("Setting/Service")},
      {"Setting/TrainingLnstructions panel opening",
       "wait 1\n" + RouteTo("Setting/TrainingLnstructions")},
      {"Hand panel opening", "wait 1\n" + RouteTo("Hand")},
      {"SelectType panel opening", "wait 1\n" + RouteTo("SelectType")},
      {"Glasses panel opening", "wait 1\n" + RouteTo("Glasses")},
      {"OtherSetting panel opening", "wait 1\n" + RouteTo("OtherSetting")},
      {"Video: the carousel turning (swipe left)",
       "wait 1\nopen Video\nwait 1.5\nrecord-frames\nswipe left 300\nwait "
       "1\nrecorded-frames\nquit\n"},
      {"Video: the carousel turning (swipe right, farther)",
       "wait 1\nopen Video\nwait 1.5\nrecord-frames\nswipe right 600\nwait "
       "1.5\nrecorded-frames\nquit\n"},
  };
  std::printf("%-52s %10s %10s %8s\n", "animation (1920x1080)", "median ms", "max ms", "frames");
  int failed = 0;
  double worst = 0, slowestOfAll = 0;
  for (const Row& row : rows) {
    std::vector<double> medians;
    double slowest = 0;
    long long drawn = 0;
    std::string error, lists;
    for (int i = 0; i < runs && error.empty(); ++i) {
      const nlohmann::json* cost = nullptr;
      auto replies = RunProgram(dir, row.script);
      for (const auto& r : replies) {
        if (r.value("ok", true) == false && error.empty()) error = r.value("error", "failed");
        if (r.contains("result") && r["result"].is_object() && r["result"].contains("drawing_ms"))
          cost = &r;
      }
      if (!cost) {
        if (error.empty()) error = "no recorded-frames answer";
        break;
      }
      const auto& running = (*cost)["result"];
      medians.push_back(running.value("drawing_median_ms", 0.0));
      slowest = std::max(slowest, running.value("drawing_max_ms", 0.0));
      drawn += running.value("drawing", 0LL);
      if (listFrames && running.contains("drawing_ms")) {
        lists += "    run " + std::to_string(i + 1) + ":";
        char ms[32];
        for (const auto& t : running["drawing_ms"]) {
          std::snprintf(ms, sizeof ms, " %.2f", t.get<double>());
          lists += ms;
        }
        lists += "\n";
      }
    }
    if (!error.empty()) {
      std::printf("%-52s not measured: %s\n", row.name.c_str(), error.c_str());
      ++failed;
      continue;
    }
    const double median = Median(medians);
    worst = std::max(worst, median);
    slowestOfAll = std::max(slowestOfAll, slowest);
    std::printf("%-52s %10.3f %10.3f %8lld\n", row.name.c_str(), median, slowest, drawn / runs);
    std::fputs(lists.c_str(), stdout);
  }
  std::printf("heaviest animation frame (median): %.3f ms; slowest frame: %.3f ms\n", worst,
              slowestOfAll);
  fs::remove_all(dir);
  return failed == 0 ? 0 : 1;
}
