// Runs a program with arguments, a given standard input and extra environment, and collects its
// exit code and output, for tests that drive the built programs from outside.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct ProgramRun {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input = "",
                      const std::vector<std::string>& environment = {});

}  // namespace e2e
