// What libraries print straight to standard error while the host opens a device (ALSA's complaints
// on a machine without a sound card, a display library's on a machine without a display): kept
// out of the terminal from construction to Stop, which returns it for the log.
#pragma once

#include <cstdio>
#include <string>

namespace engine {

class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture() { Stop(); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  // Gives standard error back and returns what was written to it meanwhile ("" after the first
  // call).
  std::string Stop();

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

}  // namespace engine
