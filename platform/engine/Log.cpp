#include "Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;  // the server-free program is single-threaded; libraries may still log
  bool quiet = false;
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

void Log::Write(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  std::map<int, Sink> sinks;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.quiet) std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.text.c_str());
    if (s.file) {
      std::fprintf(s.file, "[%s] %s\n", LevelName(level), line.text.c_str());
      std::fflush(s.file);
    }
    if (s.capturing) s.captured.push_back(line);
    sinks = s.sinks;
  }
  for (auto& [handle, sink] : sinks) sink(line);
}

bool Log::OpenFile(const std::string& path) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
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
