/*
 * Points the stderr descriptor at a temporary file until Stop restores it and returns the
 * collected text; if setup fails, Stop returns "".
 */
#include "engine/StderrCapture.h"

#include <unistd.h>

namespace engine {

StderrCapture::StderrCapture() {
  std::fflush(stderr);
  file_ = std::tmpfile();
  saved_ = file_ ? dup(STDERR_FILENO) : -1;
  if (saved_ >= 0 && dup2(fileno(file_), STDERR_FILENO) < 0) {
    close(saved_);
    saved_ = -1;
  }
}

std::string StderrCapture::Stop() {
  std::string text;
  if (saved_ >= 0) {
    // Flushed while still redirected, so buffered output lands in the file, not the terminal.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    std::rewind(file_);
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text.append(buffer, n);
  }
  if (file_) std::fclose(file_);
  file_ = nullptr;
  return text;
}

}  // namespace engine
