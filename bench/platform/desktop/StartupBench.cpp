// From exec of `ovisel --headless` to the login screen drawn and presented, beside the floor: a
// bare SDL program making the same headless surface and software renderer, opening the same CJK
// font and drawing a title once. Both are measured in one run and report their peak resident
// size and the time to their exit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs `argv` once per iteration. The time taken is the time from the spawn to the program's
// first byte on standard output, which it writes once its picture has been presented; the time
// to its exit is reported beside it (exit_ms), with the largest peak resident size. A run that
// fails ends the benchmark.
void RunProcess(benchmark::State& state, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  long peakKiB = 0;
  double exitMs = 0;
  for (auto _ : state) {
    int out[2];
    if (pipe(out) != 0) {
      state.SkipWithError("cannot make a pipe");
      break;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      state.SkipWithError("cannot start the program");
      break;
    }
    char byte = 0;
    const bool said = read(out[0], &byte, 1) == 1;
    const auto presented = std::chrono::steady_clock::now();
    char rest[4096];
    while (read(out[0], rest, sizeof rest) > 0) {
    }
    close(out[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    const auto ended = std::chrono::steady_clock::now();
    peakKiB = std::max(peakKiB, usage.ru_maxrss);
    if (!said || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program failed");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(presented - start).count());
    exitMs += std::chrono::duration<double, std::milli>(ended - start).count();
  }
  state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
  state.counters["exit_ms"] = benchmark::Counter(exitMs, benchmark::Counter::kAvgIterations);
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

// Each script prints an answer (`tree`, `get`) once its frames have run and their pictures
// have been presented.
void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
  RunScript(state, "wait 0\ntree\nquit\n");
}

// The first frame draws the loading screen; the second carries the start-up (file list, the
// host's answers, the packages) to the login screen, whose labels and pictures the frames after
// it make, and the run ends once a frame has drawn and presented it. The expectations fail the
// run if the login screen was not shown by then.
void BM_HeadlessStartToLoginPresented(benchmark::State& state) {
  RunScript(state,
            "wait 0.01\nwait-drawn\nexpect-log Init Over\nexpect-visible Login/panel/Btn_Login\n"
            "get Login/panel/Btn_Login\nquit\n");
}

// The same run carried on through the login panel's opening animation (0.2 s simulated).
void BM_HeadlessStartToLoginOpened(benchmark::State& state) {
  RunScript(state,
            "wait 0.2\nexpect-log Init Over\nexpect-visible Login/panel/Btn_Login\n"
            "get Login/panel/Btn_Login\nquit\n");
}

}  // namespace

BENCHMARK(BM_HeadlessStartToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

BENCHMARK(BM_BareSdlTitle)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

BENCHMARK(BM_HeadlessStartToLoginPresented)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

BENCHMARK(BM_HeadlessStartToLoginOpened)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

BENCHMARK_MAIN();
