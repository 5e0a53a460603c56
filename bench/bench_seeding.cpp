// What the progress reports cost seeding: the same seeding without a callback (reference) and
// with one that lets it go on (fast); a ratio near 1 means the reports are free.

#include "bench/ratio_reporter.h"
#include "organisms/death.h"
#include "core/live_list_operations.h"
#include "core/world.h"
#include "organisms/seeding.h"

namespace {
void removeEveryOrganism(Simulation& sim) {
  float x = 0, y = 0;
  while (!sim.liveList.empty()) {
    nextOrganism(sim, x, y);
    killOrganism(sim, x, y);
  }
}

void seedRepeatedly(benchmark::State& state, const SeedingProgress& progress) {
  SeededRandom random(5);
  ManualClock clock(43200);
  Simulation sim(random, clock);
  clearWorld(sim);
  const double count = double(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(seedOrganisms(sim, count, progress));
    state.PauseTiming();
    removeEveryOrganism(sim);
    state.ResumeTiming();
  }
}

void bmWithoutProgress(benchmark::State& state) { seedRepeatedly(state, {}); }

void bmWithProgress(benchmark::State& state) {
  int reports = 0;
  seedRepeatedly(state, [&](double, double) { return ++reports > 0; });
  benchmark::DoNotOptimize(reports);
}
}  // namespace

BENCHMARK(bmWithoutProgress)->Name("seed plants/reference")->Apply(sizes<2000, 20000>)->Unit(benchmark::kMillisecond);
BENCHMARK(bmWithProgress)->Name("seed plants/fast")->Apply(sizes<2000, 20000>)->Unit(benchmark::kMillisecond);

KESTRELLE_BENCHMARK_MAIN_WITH_RATIOS()
