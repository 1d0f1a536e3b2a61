// The cost of one frame of the runtime with a screen's worth of controllers and timers.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

struct Idle : Behaviour {
  void Update() override {}
  void LateUpdate() override {}
};

// 1,000 enabled idle behaviours and 1,000 delays that stay pending for the whole run.
void BM_FrameWithIdleBehavioursAndPendingDelays(benchmark::State& state) {
  Runtime::Reset();
  const int count = static_cast<int>(state.range(0));
  std::vector<Idle*> behaviours;
  for (int i = 0; i < count; ++i) behaviours.push_back(Runtime::Get().Create<Idle>());
  for (int i = 0; i < count; ++i) behaviours[i]->Invoke(1e9 + i, [] {});
  Runtime::Get().Step(1.0 / 30);
  for (auto _ : state) Runtime::Get().Step(1.0 / 30);
  state.counters["pending"] = static_cast<double>(Runtime::Get().PendingInvokeCount());
  Runtime::Reset();
}
BENCHMARK(BM_FrameWithIdleBehavioursAndPendingDelays)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same frame with 1,000 tasks waiting on game seconds, the countdowns' pattern.
void BM_FrameWithWaitingTasks(benchmark::State& state) {
  Runtime::Reset();
  const int count = static_cast<int>(state.range(0));
  auto* host = Runtime::Get().Create<Idle>();
  for (int i = 0; i < count; ++i)
    host->StartTask("countdown", []() -> Task {
      for (;;) co_await Seconds(1e9);
    }());
  for (auto _ : state) Runtime::Get().Step(1.0 / 30);
  Runtime::Reset();
}
BENCHMARK(BM_FrameWithWaitingTasks)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Delays that come due and are replaced every frame (timers firing and re-arming).
void BM_DelayChurn(benchmark::State& state) {
  Runtime::Reset();
  auto* host = Runtime::Get().Create<Idle>();
  const int perFrame = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < perFrame; ++i) host->Invoke(0, [] {});
    Runtime::Get().Step(1.0 / 30);
  }
  Runtime::Reset();
}
BENCHMARK(BM_DelayChurn)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
