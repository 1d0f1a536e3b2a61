// uipack over every package of the repository, each run into an empty folder (target: <= 10 s).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "UiPack.h"

namespace fs = std::filesystem;

static void BM_UiPackAllPackages(benchmark::State& state) {
  const fs::path out = fs::temp_directory_path() / "bench_uipack";
  uipack::Options o;
  o.sourceDir = OVISEL_UI_SOURCE_DIR;
  o.artDirs = {OVISEL_ART_DIR};
  o.outDir = out / "UI";
  o.bindingsDir = out / "generated" / "ui";
  size_t files = 0;
  for (auto _ : state) {
    // The clean-up is kept out of the measured time, so an iteration times only a build into a
    // folder that does not exist yet.
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
    uipack::Result r = uipack::Build(o);
    if (!r.ok()) {
      state.SkipWithError(r.errors.front().c_str());
      // Leaving the loop still reaches the final clean-up; the counter keeps the last good run's
      // number, or 0 when the first run fails.
      break;
    }
    files = r.assetFiles.size();
  }
  state.counters["files"] = static_cast<double>(files);
  fs::remove_all(out);
}
BENCHMARK(BM_UiPackAllPackages)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
