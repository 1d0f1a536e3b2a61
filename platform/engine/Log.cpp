/*
 * Sends each line through Write, which passes it to the terminal, the log file, the capture buffer
 * and the registered sinks. The terminal is the one output filtered by quiet mode and level; the
 * others get the full text. One mutex guards the shared settings, and sinks run after it is
 * released.
 */
#include "Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;  // the server-free program is single-threaded; libraries may still log
  bool quiet = false;
  LogLevel terminalLevel = LogLevel::Info;
  bool capturing = false;
  std::vector<LogLine> captured;
  std::FILE* file = nullptr;
  std::map<int, Log::Sink> sinks;
  int nextSink = 1;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

}  // namespace

void Log::Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

void Log::Notice(std::string_view text) {
  Write(LogLevel::Info, text, true);
}

// Folds a text of several lines into one, trimming each part and dropping blank ones: "a\n\n b \n"
// becomes "a | b".
std::string Log::TerminalText(std::string_view text) {
  std::string out;
  size_t start = 0;
  // Equality is allowed because a text ending in a newline leaves start at its size; the last part
  // is then empty and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string_view part = text.substr(start, end == text.npos ? text.npos : end - start);
    size_t b = part.find_first_not_of(" \t\r");
    if (b != part.npos) {
      size_t e = part.find_last_not_of(" \t\r");
      out += (out.empty() ? "" : " | ") + std::string(part.substr(b, e - b + 1));
    }
    if (end == text.npos) break;
    start = end + 1;
  }
  return out;
}

void Log::SetTerminalLevel(LogLevel level) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.terminalLevel = level;
}

void Log::Write(LogLevel level, std::string_view text, bool notice) {
  LogLine line{level, std::string(text), notice};
  std::map<int, Sink> sinks;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // A notice passes the level filter but not quiet mode.
    if (!s.quiet && (notice || level >= s.terminalLevel)) {
      std::string shown = TerminalText(line.text);
      if (!shown.empty()) std::fprintf(stderr, "[%s] %s\n", LevelName(level), shown.c_str());
    }
    if (s.file) {
      std::fprintf(s.file, "[%s] %s\n", LevelName(level), line.text.c_str());
      // Flushed line by line so that the file is up to date even if the program ends abruptly.
      std::fflush(s.file);
    }
    if (s.capturing) s.captured.push_back(line);
    // Copied so that the sinks can be called without the lock: a sink may itself log or remove a
    // sink, which would deadlock on this mutex otherwise.
    sinks = s.sinks;
  }
  for (auto& [handle, sink] : sinks) sink(line);
}

bool Log::OpenFile(const std::string& path) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // The old file is closed first, so after a failed open no file is written. An empty path just
  // closes it.
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}

void Log::SetQuiet(bool quiet) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.quiet = quiet;
}

void Log::StartCapture() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.capturing = true;
  s.captured.clear();
}

void Log::StopCapture() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // The lines captured so far stay readable until ClearCapture or the next StartCapture.
  s.capturing = false;
}

std::vector<LogLine> Log::Captured() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.captured;
}

bool Log::Contains(std::string_view fragment) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  for (auto& line : s.captured)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

void Log::ClearCapture() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.captured.clear();
}

int Log::AddSink(Sink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Handles count up from 1 and are not reused after a removal.
  int handle = s.nextSink++;
  s.sinks[handle] = std::move(sink);
  return handle;
}

void Log::RemoveSink(int handle) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(handle);
}

}  // namespace engine
