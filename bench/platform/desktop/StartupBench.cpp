// From exec of `ovisel --headless` to the login screen drawn and presented (the script quits right
// after it), beside the floor: a bare SDL program making the same headless surface and software
// renderer, opening the same CJK font and drawing a title once. Both are measured in one run and
// report their peak resident size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs `argv` once per iteration and reports the largest peak resident size; a run that fails
// ends the benchmark.
void RunProcess(benchmark::State& state, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  long peakKiB = 0;
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start the program");
      break;
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    peakKiB = std::max(peakKiB, usage.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
}

void RunScript(benchmark::State& state, const std::string& scriptText) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("ovisel-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string script = (dir / "script.txt").string();
  std::ofstream(script) << scriptText;
  std::string data = (dir / "data").string();
  RunProcess(state, {OVISEL_PROGRAM, "--headless", "--data", data, "--script", script});
  fs::remove_all(dir);
}

void BM_BareSdlTitle(benchmark::State& state) {
  RunProcess(state, {BARE_SDL_PROGRAM});
}

void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
  RunScript(state, "wait 0\nquit\n");
}

// Six simulated frames carry the start-up (file list, the host's answers, the packages) to the
// login screen, drawn and presented; the expectations fail the run if it is not there.
void BM_HeadlessStartToLoginPresented(benchmark::State& state) {
  RunScript(state, "wait 0.2\nexpect-log Init Over\nexpect-visible Login/panel/Btn_Login\nquit\n");
}

}  // namespace

BENCHMARK(BM_HeadlessStartToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

BENCHMARK(BM_BareSdlTitle)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

BENCHMARK(BM_HeadlessStartToLoginPresented)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

BENCHMARK_MAIN();
