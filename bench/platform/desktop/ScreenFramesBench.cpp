// Opens every registered screen and panel of the program in turn (headless, 1920x1080) and
// reports, for each, a frame that draws the whole picture afresh and a frame in which nothing
// changed (medians of 30, in milliseconds), and frames as the program runs them (time passing)
// with the share of the screen's pixels they drew on average. The heaviest of each is the
// headline.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the program on a script and returns its standard output, one JSON reply a line.
std::vector<nlohmann::json> Run(const fs::path& dir, const std::string& script) {
  std::ofstream(dir / "s.txt") << script;
  std::string command = std::string(OVISEL_PROGRAM) + " --headless --data " +
                        (dir / "data").string() + " --script - < " + (dir / "s.txt").string() +
                        " > " + (dir / "out.txt").string() + " 2>/dev/null";
  (void)std::system(command.c_str());
  std::vector<nlohmann::json> replies;
  std::ifstream in(dir / "out.txt");
  for (std::string line; std::getline(in, line);) {
    try {
      replies.push_back(nlohmann::json::parse(line));
    } catch (const std::exception&) {
    }
  }
  return replies;
}

}  // namespace

int main() {
  fs::path dir = fs::temp_directory_path() / ("ovisel-frames-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto listed = Run(dir, "wait 1\nopen Nowhere\nquit\n");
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
  // The login screen as start-up leaves it, then each screen opened over it, on its own run so
  // that what one screen leaves behind does not weigh on the next.
  std::vector<std::string> names = {"(start-up: Login)"};
  names.insert(names.end(), screens.begin(), screens.end());
  double worstFull = 0, worstIdle = 0;
  std::string worstFullName, worstIdleName;
  std::printf("%-28s %10s %10s %12s %8s\n", "screen", "full ms", "idle ms", "running ms",
              "drawn %");
  for (const std::string& name : names) {
    bool startup = name[0] == '(';
    std::string script = "wait 1\n";
    if (!startup) script += "open " + name + "\nwait 1.5\n";
    script += "frame-cost 30\nquit\n";
    auto replies = Run(dir, script);
    const nlohmann::json* cost = nullptr;
    for (const auto& r : replies)
      if (r.contains("result") && r["result"].is_object() && r["result"].contains("full"))
        cost = &r;
    if (!cost) {
      std::string why;
      for (const auto& r : replies)
        if (r.value("ok", true) == false) why = r.value("error", "");
      std::printf("%-28s %s\n", name.c_str(), ("not measured: " + why).c_str());
      continue;
    }
    double full = (*cost)["result"]["full"]["median_ms"];
    double idle = (*cost)["result"]["idle"]["median_ms"];
    const auto& running = (*cost)["result"]["running"];
    std::printf("%-28s %10.3f %10.3f %12.3f %8.1f\n", name.c_str(), full, idle,
                running["median_ms"].get<double>(), 100 * running["drawn_share"].get<double>());
    if (full > worstFull) worstFull = full, worstFullName = name;
    if (idle > worstIdle) worstIdle = idle, worstIdleName = name;
  }
  std::printf("heaviest full redraw: %.3f ms (%s)\nheaviest idle frame: %.3f ms (%s)\n", worstFull,
              worstFullName.c_str(), worstIdle, worstIdleName.c_str());
  fs::remove_all(dir);
  return 0;
}
