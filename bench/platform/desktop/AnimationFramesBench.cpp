// The frames of animations, headless at 1920x1080: the opening of the login screen's consent
// panel at start-up and of other panels (each grows from 0.7 of its size over half a second),
// and the catalogue carousel turning after a swipe. Each row runs the program a few
// times, each with a fresh data folder, and reports the median and the slowest of the frames
// that drew something (the running frames of `frame-cost`), in milliseconds.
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

// The commands that open a panel, from the routes file: its route without the waits at its end
// (so that the opening animation is still ahead).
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
    return commands;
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
  fs::path dir = fs::temp_directory_path() / ("ovisel-animation-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Row {
    std::string name, script;
  };
  // The opening lasts 15 frames at 30 a second; frame-cost runs the frames after the one that
  // opened it. (The about panel is left out: its opening is over by the end of its route.)
  const std::string opening = "frame-cost 16\nquit\n";
  std::vector<Row> rows = {
      {"Login: the consent panel opening (start-up)", "wait 0.01\n" + opening},
      {"SignUp panel opening", "wait 1\n" + RouteTo("SignUp") + opening},
      {"Retrieve panel opening", "wait 1\n" + RouteTo("Retrieve") + opening},
      {"Setting/Service panel opening", "wait 1\n" + RouteTo("Setting/Service") + opening},
      {"Setting/TrainingLnstructions panel opening",
       "wait 1\n" + RouteTo("Setting/TrainingLnstructions") + opening},
      {"Hand panel opening", "wait 1\n" + RouteTo("Hand") + opening},
      {"SelectType panel opening", "wait 1\n" + RouteTo("SelectType") + opening},
      {"Glasses panel opening", "wait 1\n" + RouteTo("Glasses") + opening},
      {"OtherSetting panel opening", "wait 1\n" + RouteTo("OtherSetting") + opening},
      {"Video: the carousel turning (swipe left)",
       "wait 1\nopen Video\nwait 1.5\nswipe left 300\nframe-cost 20\nquit\n"},
      {"Video: the carousel turning (swipe right, farther)",
       "wait 1\nopen Video\nwait 1.5\nswipe right 600\nframe-cost 30\nquit\n"},
  };
  std::printf("%-52s %10s %10s %8s\n", "animation (1920x1080)", "median ms", "max ms", "frames");
  int failed = 0;
  double worst = 0;
  for (const Row& row : rows) {
    std::vector<double> medians;
    double slowest = 0;
    long long drawn = 0;
    std::string error;
    for (int i = 0; i < runs && error.empty(); ++i) {
      const nlohmann::json* cost = nullptr;
      auto replies = RunProgram(dir, row.script);
      for (const auto& r : replies) {
        if (r.value("ok", true) == false && error.empty()) error = r.value("error", "failed");
        if (r.contains("result") && r["result"].is_object() && r["result"].contains("running"))
          cost = &r;
      }
      if (!cost) {
        if (error.empty()) error = "no frame-cost answer";
        break;
      }
      const auto& running = (*cost)["result"]["running"];
      medians.push_back(running.value("drawing_median_ms", 0.0));
      slowest = std::max(slowest, running.value("max_ms", 0.0));
      drawn += running.value("partial", 0LL) + running.value("whole", 0LL);
    }
    if (!error.empty()) {
      std::printf("%-52s not measured: %s\n", row.name.c_str(), error.c_str());
      ++failed;
      continue;
    }
    const double median = Median(medians);
    worst = std::max(worst, median);
    std::printf("%-52s %10.3f %10.3f %8lld\n", row.name.c_str(), median, slowest, drawn / runs);
  }
  std::printf("heaviest animation frame (median): %.3f ms\n", worst);
  fs::remove_all(dir);
  return failed == 0 ? 0 : 1;
}
