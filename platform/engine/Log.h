// The program's log: plain-text lines at three levels. Tests capture the lines and read them back.
// Passwords, password digests, codes and session tokens are never passed to it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
  LogLevel level;
  std::string text;
  bool notice = false;  // an info line the terminal shows even when it shows no info lines
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  // An info line meant for the person at the terminal as well (a machine without sound, say).
  static void Notice(std::string_view text);
  static void Write(LogLevel level, std::string_view text, bool notice = false);

  // Sends every line to a file as well as to standard error ("" turns the file off). The file
  // keeps every line as written; standard error shows a line of the terminal level or above (and
  // notices) as one line, its inner line breaks joined by " | ", and never an empty one.
  static bool OpenFile(const std::string& path);
  static void SetTerminalLevel(LogLevel level);
  // The text of a line as the terminal shows it; empty when it shows nothing.
  static std::string TerminalText(std::string_view text);
  // Quiet: lines are not printed to standard error (they still reach the file and captures).
  static void SetQuiet(bool quiet);

  // Capture keeps every line written from now on, for tests and the scenario driver.
  static void StartCapture();
  static void StopCapture();
  static std::vector<LogLine> Captured();
  static bool Contains(std::string_view fragment);
  static void ClearCapture();

  // Observers see every line as it is written (the scenario driver's expect-log).
  using Sink = std::function<void(const LogLine&)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int handle);
};

}  // namespace engine
