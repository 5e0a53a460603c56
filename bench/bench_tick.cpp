// What a tick costs in a full world, and the two costs that grow with it: the repaint's walk of
// the live list and the wall clock that the searches read for nearly every cell they look at.
// Also what the genealogy (every organism's lifetime id, record and species, pruned as it grows)
// adds to a tick: the ratio of "with genealogy" to "without genealogy" is its cost.
// Run: build-rel/bench/bench_tick (Release build, sanitizers off)

#include "bench/ratio_reporter.h"
#include "simulation/headless_run.h"
#include "core/repaint.h"
#include "simulation/scheduler.h"
#include "core/world.h"
#include "queries/ring_search.h"
#include "tests/support/scripted_random.h"

#include <benchmark/benchmark.h>

namespace {
const int kFullWorld = sized(100'000, 1'000);  ///< organisms, a tenth of them animals
/// Every tick benchmark runs this many ticks from the same seeded world, so all run the same ticks.
const int kTicks = sized(20'000, 1);

/// The ticks alone: yielding and repainting do nothing.
class TicksOnlyHost final : public SchedulerHost {
public:
  void yieldToWindow() override {}
  void repaintView() override {}
};

/// A world seeded as the headless runner seeds it, at zoom 1 so that the window is the whole world.
struct SeededWorld {
  SeededWorld(int organisms, Clock& clock, bool keepLineage = true) : sim(random, clock) {
    sim.lineage.recording = keepLineage;
    sim.zoomFactor = 1;
    computeActiveWindow(sim);
    startHeadlessWorld(sim, 0.9 * organisms, 0.1 * organisms);
  }
  SeededRandom random{1};
  Simulation sim;
};

template <class ClockKind>
void clockReadings(benchmark::State& state) {
  ClockKind clock;
  for (auto _ : state) benchmark::DoNotOptimize(clock.secondsSinceMidnight());
}

template <class ClockKind>
void ticksWith(benchmark::State& state) {
  ClockKind clock;
  SeededWorld world(int(state.range(0)), clock);
  TicksOnlyHost host;
  for (auto _ : state) runTick(world.sim, host);
  if (world.sim.observation.ticks != uint64_t(state.iterations())) state.SkipWithError("the ticks did not run");
  state.counters["organisms"] = double(world.sim.liveList.size());
}

/// A world small enough for births to be frequent among the ticks.
const int kSmallWorld = sized(2'000, 100);

/// The same ticks with and without the genealogy kept.
template <bool keepLineage>
void ticksKeepingLineage(benchmark::State& state) {
  ManualClock clock(43200);
  SeededWorld world(int(state.range(0)), clock, keepLineage);
  TicksOnlyHost host;
  const std::size_t seeded = world.sim.lineage.records.size();
  for (auto _ : state) runTick(world.sim, host);
  if (world.sim.lineage.records.empty() == keepLineage) state.SkipWithError("the lineage was not as asked");
  state.counters["organisms"] = double(world.sim.liveList.size());
  state.counters["births"] = double(world.sim.lineage.records.size() - seeded);  // 0 when not kept
}

SeededWorld& fullWorld() {
  static ManualClock clock(43200);
  static SeededWorld world(kFullWorld, clock);
  return world;
}

// The walk as it reads: through the entries in order, each record read when its entry is reached.
void walkReadingInTurn(benchmark::State& state) {
  Simulation& sim = fullWorld().sim;
  for (auto _ : state) {
    sim.population = sim.plantCount = sim.animalCount = 0;
    float x0 = 0, y0 = 0;
    nextOrganism(sim, x0, y0);
    sim.liveList.forEachAfterCurrent([&](int column, int row) {
      if (!insideActiveWindow(sim, float(column), float(row))) return;
      const LifeCell& cell = cellAtIndex(sim, column, row);
      if (cell.isAlive()) {
        ++sim.population;
        if (cell.motility > 0) ++sim.animalCount;
        else ++sim.plantCount;
      }
    });
    benchmark::DoNotOptimize(sim.population);
  }
}

void walkOfTheProgram(benchmark::State& state) {
  Simulation& sim = fullWorld().sim;
  for (auto _ : state) {
    repaintWalk(sim, {});
    benchmark::DoNotOptimize(sim.population);
  }
  state.counters["organisms"] = double(sim.population);
}
/// The costliest search there is: the far rings of a plant of the largest body (33 cells) whose
/// mate colour suits nobody, in the sparse world the window starts with (500 plants), so that
/// every ring up to 15 x 34 cells is swept to its back. It is what pollen asks for; its cost
/// grows with the body, not with the population.
template <class ClockKind>
void farSearchOfTheLargestBody(benchmark::State& state) {
  ClockKind clock;
  SeededWorld world(500, clock);
  Simulation& sim = world.sim;
  sim.rules.set(Rule::BreakRules, false);
  float x = 0, y = 0;
  do nextOrganism(sim, x, y);
  while (cellAt(sim, x, y).isAnimal());
  LifeCell& searcher = cellAt(sim, x, y);
  searcher.bodySize = 33;
  searcher.mateColourRed = 1000;
  SearchRequest request;
  request.mateTest = request.mayTakeAnimals = request.mayTakePlants = true;
  ScriptedRandom farDraw;
  sim.random = &farDraw;
  for (auto _ : state) {
    farDraw.push(0.9f);  // above 0.3: the far rings run
    float fx = x, fy = y;
    if (findOrganismNear(sim, fx, fy, request)) {
      state.SkipWithError("the search found a mate");
      break;
    }
  }
  sim.random = &world.random;
}
}  // namespace

BENCHMARK(clockReadings<FullConversionClock>)->Name("clock reading/reference");
BENCHMARK(clockReadings<SystemClock>)->Name("clock reading/fast");
BENCHMARK(walkReadingInTurn)->Name("repaint walk, 100000 organisms/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(walkOfTheProgram)->Name("repaint walk, 100000 organisms/fast")->Unit(benchmark::kMillisecond);
// The window reads the wall clock; against the full conversion at every reading, and against the
// headless runner's manual clock, which costs nothing.
BENCHMARK(ticksWith<FullConversionClock>)->Name("ticks, wall clock once per second vs in full/reference")->Arg(kFullWorld)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(ticksWith<SystemClock>)->Name("ticks, wall clock once per second vs in full/fast")->Arg(kFullWorld)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(ticksWith<SystemClock>)->Name("ticks, manual clock vs wall clock/reference")->Arg(kFullWorld)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(ticksWith<ManualClock>)->Name("ticks, manual clock vs wall clock/fast")->Arg(kFullWorld)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(ticksKeepingLineage<true>)->Name("ticks, with genealogy vs without genealogy/reference")->Arg(kFullWorld)->Arg(kSmallWorld)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(ticksKeepingLineage<false>)->Name("ticks, with genealogy vs without genealogy/fast")->Arg(kFullWorld)->Arg(kSmallWorld)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(farSearchOfTheLargestBody<FullConversionClock>)->Name("far search of the largest body, wall clock once per second vs in full/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(farSearchOfTheLargestBody<SystemClock>)->Name("far search of the largest body, wall clock once per second vs in full/fast")->Unit(benchmark::kMillisecond);
BENCHMARK(farSearchOfTheLargestBody<SystemClock>)->Name("far search of the largest body, manual clock vs wall clock/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(farSearchOfTheLargestBody<ManualClock>)->Name("far search of the largest body, manual clock vs wall clock/fast")->Unit(benchmark::kMillisecond);

KESTRELLE_BENCHMARK_MAIN_WITH_RATIOS()
