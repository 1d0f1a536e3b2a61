// Runs the program headless on a scenario script, as the frame benchmarks do.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace benchrun {

// Runs the program on `script` with a data folder of its own in `dir` (a first start) and
// returns its standard output, one JSON reply a line. `settings`, when given, is the run's
// settings file.
inline std::vector<nlohmann::json> RunProgram(const std::filesystem::path& dir,
                                              const std::string& script,
                                              const std::string& settings = "") {
  std::filesystem::remove_all(dir / "data");
  if (!settings.empty()) {
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "ovisel.toml") << settings;
  }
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

}  // namespace benchrun
