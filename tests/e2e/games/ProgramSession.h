// The `ovisel` program driven one command at a time through `--script -`: each command is written
// to its standard input and its one JSON reply read back before the next command is chosen, so a
// test can answer what the screen shows.
#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace e2e {

class ProgramSession {
 public:
  // Starts `program` with `args` (which should hold "--script -") and extra environment entries.
  ProgramSession(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment = {});
  ~ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  // Sends one command and answers its reply; a reply that never comes (the program ended or
  // stayed silent for a minute) is {"ok": false, "error": ...}.
  nlohmann::json Send(const std::string& command);
  // `result` of a command that must succeed; fails the current test otherwise.
  nlohmann::json Must(const std::string& command);

  // Sends quit, closes the input and waits: the exit code, -1 when it did not exit normally.
  int Finish();
  // What the program wrote to its standard error so far.
  std::string Errors() const;

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string errPath_;
  std::string buffer_;
  int exitCode_ = -1;
  bool finished_ = false;
};

}  // namespace e2e
