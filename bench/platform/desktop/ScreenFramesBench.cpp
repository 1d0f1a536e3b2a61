// Opens every registered screen of the program, and every panel that opens only from inside a
// screen (by the routes in tests/e2e/panels/routes.txt), in turn, headless at 1920x1080, and
// reports for each a frame that draws the whole picture afresh from nothing ("cold": every call
// drawn), one that draws the whole picture as the renderer does (the still layers copied from
// the picture it keeps of them), a frame in which nothing changed (medians of 30, in
// milliseconds), and frames as the program runs them (time passing):
// their median, the median of those that drew something (a countdown's tick, a step of an
// animation) and the share of the screen's pixels they drew on average. The heaviest of each is
// the headline.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "panels/PanelRoutes.h"

namespace fs = std::filesystem;

namespace {

using benchrun::RunProgram;

struct Measured {
  std::string name;
  double full = 0, cold = 0, idle = 0, running = 0, drawing = 0, drawnShare = 0;
  std::string error;
};

}  // namespace

int main() {
  fs::path dir = fs::temp_directory_path() / ("ovisel-frames-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto listed = RunProgram(dir, "wait 1\nopen Nowhere\nquit\n");
  std::vector<std::string> screens;
  if (listed.size() >= 2) {
    std::string error = listed[1].value("error", "");
    auto at = error.find("registered: ");
    std::istringstream list(at == std::string::npos ? "" : error.substr(at + 12));
    for (std::string name; std::getline(list, name, ',');) {
      name.erase(0, name.find_first_not_of(' '));
      if (!name.empty()) screens.push_back(name);
    }
  }
  if (screens.empty()) {
    std::cerr << "the program listed no screens\n";
    return 1;
  }
  // The login screen as start-up leaves it, each screen opened over it, then each panel at the
  // end of its route; each on its own run, so that what one leaves behind does not weigh on the
  // next.
  std::vector<e2e::PanelRoute> runs = {{"(start-up: Login)", "", {}}};
  for (const std::string& name : screens) runs.push_back({name, "open " + name + "\n", {}});
  for (e2e::PanelRoute& route : e2e::ReadPanelRoutes(OVISEL_PANEL_ROUTES)) {
    route.name = "panel " + route.name;
    runs.push_back(std::move(route));
  }
  std::vector<Measured> results;
  for (const auto& [name, route, site] : runs) {
    // A route that asks for a web site gets one for its run.
    std::unique_ptr<e2e::LocalWebSite> web;
    if (!site.empty()) web = std::make_unique<e2e::LocalWebSite>(site);
    auto replies = RunProgram(dir, "wait 1\n" + route + "wait 1.5\nframe-cost 30\nquit\n",
                              web ? e2e::SettingsForSite(*web) : "");
    Measured m;
    m.name = name;
    const nlohmann::json* cost = nullptr;
    for (const auto& r : replies) {
      // Start-up's own screen is open already: it is measured as it stands.
      const std::string error = r.value("error", "");
      if (r.value("ok", true) == false && m.error.empty() &&
          error.find("is open already") == std::string::npos)
        m.error = error;
      if (r.contains("result") && r["result"].is_object() && r["result"].contains("full"))
        cost = &r;
    }
    if (!cost || !m.error.empty()) {
      if (m.error.empty()) m.error = "no frame-cost answer";
      results.push_back(m);
      continue;
    }
    const auto& running = (*cost)["result"]["running"];
    m.full = (*cost)["result"]["full"]["median_ms"];
    m.cold = (*cost)["result"]["full_cold"]["median_ms"];
    m.idle = (*cost)["result"]["idle"]["median_ms"];
    m.running = running["median_ms"];
    m.drawing = running.value("drawing_median_ms", 0.0);
    m.drawnShare = running["drawn_share"];
    results.push_back(m);
  }
  // Heaviest whole redraw from nothing first.
  std::stable_sort(results.begin(), results.end(), [](const Measured& a, const Measured& b) {
    return a.error.empty() && (!b.error.empty() || a.cold > b.cold);
  });
  std::printf("%-40s %9s %9s %9s %11s %11s %8s\n", "screen or panel", "cold ms", "full ms",
              "idle ms", "running ms", "drawing ms", "drawn %");
  const Measured* worstCold = nullptr;
  const Measured* worstFull = nullptr;
  const Measured* worstIdle = nullptr;
  int failed = 0;
  for (const Measured& m : results) {
    if (!m.error.empty()) {
      std::printf("%-40s not measured: %s\n", m.name.c_str(), m.error.c_str());
      ++failed;
      continue;
    }
    std::printf("%-40s %9.3f %9.3f %9.3f %11.3f %11.3f %8.1f\n", m.name.c_str(), m.cold, m.full,
                m.idle, m.running, m.drawing, 100 * m.drawnShare);
    if (!worstCold || m.cold > worstCold->cold) worstCold = &m;
    if (!worstFull || m.full > worstFull->full) worstFull = &m;
    if (!worstIdle || m.idle > worstIdle->idle) worstIdle = &m;
  }
  if (worstCold && worstFull && worstIdle) {
    std::printf("heaviest whole redraw from nothing: %.3f ms (%s)\n", worstCold->cold,
                worstCold->name.c_str());
    std::printf("heaviest full redraw: %.3f ms (%s)\nheaviest idle frame: %.3f ms (%s)\n",
                worstFull->full, worstFull->name.c_str(), worstIdle->idle, worstIdle->name.c_str());
  }
  fs::remove_all(dir);
  return failed == 0 ? 0 : 1;
}
