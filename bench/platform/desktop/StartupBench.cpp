// From exec of `ovisel --headless` to its first rendered frame (the script quits right after it),
// and to the login screen that ends the application's start-up.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program on `scriptText` once per iteration; a run that fails ends the benchmark.
void RunScript(benchmark::State& state, const std::string& scriptText) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("ovisel-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string script = (dir / "script.txt").string();
  std::ofstream(script) << scriptText;
  std::string data = (dir / "data").string();
  std::vector<std::string> args = {OVISEL_PROGRAM, "--headless", "--data",
                                   data,           "--script",   script};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start ovisel");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("ovisel failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  fs::remove_all(dir);
}

void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
  RunScript(state, "wait 0\nquit\n");
}

// Six simulated frames carry the start-up (file list, the host's answers, the packages) to the
// login screen; the expectations fail the run if it is not there.
void BM_HeadlessStartToLogin(benchmark::State& state) {
  RunScript(state, "wait 0.2\nexpect-log Init Over\nexpect-visible Login/panel/Btn_Login\nquit\n");
}

}  // namespace

BENCHMARK(BM_HeadlessStartToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

BENCHMARK(BM_HeadlessStartToLogin)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

BENCHMARK_MAIN();
