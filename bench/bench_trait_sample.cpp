// What a sample of the organisms' traits costs beside what already happens at every sample: the
// repaint's walk of the live list. A sample is taken at most every tenth tick.
// Run: build-rel/bench/bench_trait_sample (Release build, sanitizers off)

#include "bench/ratio_reporter.h"
#include "core/repaint.h"
#include "core/trait_history.h"
#include "core/world.h"
#include "simulation/headless_run.h"

#include <benchmark/benchmark.h>

namespace {
/// A world seeded as the headless runner seeds it, at zoom 1, a tenth of it animals.
struct SeededWorld {
  explicit SeededWorld(int organisms) : sim(random, clock) {
    sim.zoomFactor = 1;
    computeActiveWindow(sim);
    startHeadlessWorld(sim, 0.9 * organisms, 0.1 * organisms);
  }
  SeededRandom random{1};
  ManualClock clock{43200};
  Simulation sim;
};

SeededWorld& world() {
  static SeededWorld seeded(sized(100'000, 1'000));
  return seeded;
}

void walkOfTheRepaint(benchmark::State& state) {
  Simulation& sim = world().sim;
  for (auto _ : state) {
    repaintWalk(sim, {});
    benchmark::DoNotOptimize(sim.population);
  }
  state.counters["organisms"] = double(sim.liveList.size());
}

void traitSample(benchmark::State& state) {
  const Simulation& sim = world().sim;
  for (auto _ : state) benchmark::DoNotOptimize(traitSampleOf(sim));
  state.counters["organisms"] = double(sim.liveList.size());
}
}  // namespace

BENCHMARK(walkOfTheRepaint)->Name("trait sample vs repaint walk, 100000 organisms/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(traitSample)->Name("trait sample vs repaint walk, 100000 organisms/fast")->Unit(benchmark::kMillisecond);

KESTRELLE_BENCHMARK_MAIN_WITH_RATIOS()
