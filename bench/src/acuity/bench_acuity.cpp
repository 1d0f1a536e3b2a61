// Cost of scoring one answer and sizing the next optotype: the work a swipe triggers inside the
// frame that recognises it.
#include <benchmark/benchmark.h>

#include "acuity/OptotypeSize.h"
#include "acuity/TestingProcedure.h"
#include "engine/Log.h"

namespace {

void bench_AnswerAndSizeNextOptotype(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  acuity::TestingInfo info;
  info.mode = acuity::modeE::C;
  info.distance = acuity::distanceE::D3;
  acuity::TestingProcedure test(info, acuity::SeededRandom(42));
  test.Ok();
  int step = 0;
  for (auto _ : state) {
    if (test.Finished()) {
      state.PauseTiming();
      test = acuity::TestingProcedure(info, acuity::SeededRandom(42));
      test.Ok();
      state.ResumeTiming();
    }
    if (test.Page() == acuity::TestingProcedure::kPageBeforeLeft) test.Ok();
    // Miss then correct on every line: the longest way up the chart.
    test.Answer(step++ % 2 == 0 ? (test.TestAngle() + 1) % 8 : test.TestAngle());
    if (test.EyeUnderTest()) {
      benchmark::DoNotOptimize(test.Degree());
      benchmark::DoNotOptimize(
          acuity::MillimetresToUiUnits(test.OptotypeMillimetres(), 326.0f, 1440.0f / 1080.0f));
    }
  }
}
BENCHMARK(bench_AnswerAndSizeNextOptotype);

}  // namespace

BENCHMARK_MAIN();
