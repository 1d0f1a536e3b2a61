/*
 * Checks the two forms one message takes: the terminal gets a single line, with line breaks turned
 * into " | " and blank lines dropped, while the log file keeps the text unchanged at every level.
 * The first test calls the text conversion directly; the second sends real lines through both
 * outputs and compares what arrived. It changes process-wide state, the log settings and the
 * standard error descriptor, so the descriptor and terminal level are set back before the
 * comparison.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

using engine::Log;
using engine::LogLevel;

TEST(Log, TheTerminalShowsALineAsOneLineAndNeverAnEmptyOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"获取设备内存信息\n24099\n", "获取设备内存信息 | 24099"},
      {"GPU\nSDL software\n\n  0 \n\nunknown", "GPU | SDL software | 0 | unknown"},
      {"", ""},
      {"  \n\t\n", ""},
      {"\r\nwindows\r\n", "windows"},
  };
  for (auto [text, shown] : cases) EXPECT_EQ(Log::TerminalText(text), shown) << text;
}

// Standard error is read back through a file while the lines are written.
TEST(Log, TheFileKeepsEveryLineWhileTheTerminalShowsItsLevelAndNotices) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("ovisel-log-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path logFile = dir / "run.log", terminal = dir / "stderr.txt";
  ASSERT_TRUE(Log::OpenFile(logFile.string()));
  Log::SetQuiet(false);
  // At this level the Info line stays off the terminal, but Notice gets through although it
  // carries the same [info] label.
  Log::SetTerminalLevel(LogLevel::Warning);
  std::fflush(stderr);
  // The duplicate keeps the real standard error reachable, so that it can be restored after the
  // swap.
  int saved = dup(STDERR_FILENO);
  std::FILE* out = std::fopen(terminal.c_str(), "w");
  ASSERT_NE(out, nullptr);
  dup2(fileno(out), STDERR_FILENO);
  Log::Info("opened Hall");
  Log::Warning("");
  Log::Warning("device\nreport");
  Log::Error("cannot open");
  Log::Notice("no sound device: running without sound");
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::fclose(out);
  Log::SetTerminalLevel(LogLevel::Info);
  Log::OpenFile("");
  auto read = [](const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  EXPECT_EQ(read(terminal),
            "[warning] device | report\n[error] cannot open\n"
            "[info] no sound device: running without sound\n");
  EXPECT_EQ(read(logFile),
            "[info] opened Hall\n[warning] \n[warning] device\nreport\n[error] cannot open\n"
            "[info] no sound device: running without sound\n");
  fs::remove_all(dir);
}
