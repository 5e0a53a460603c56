// The near and far searches against a plain scan of the cells they can reach, the cost of the
// wall clock in them, and the organism cycle in a dense world.

#include "bench/ratio_reporter.h"
#include "core/live_list_operations.h"
#include "simulation/scheduler.h"
#include "core/world.h"
#include "queries/ring_search.h"
#include "tests/support/scripted_random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {
constexpr float kCentreX = 350, kCentreY = 300;
constexpr float kSearcherSize = 5;  ///< body size of the searcher, cells

class NullHost final : public SchedulerHost {
public:
  void yieldToWindow() override {}
  void repaintView() override {}
};

/// A world at zoom 1 with an organism on every `spacing`-th cell of every `spacing`-th row,
/// a third of them animals, and the searcher at the centre.
struct BenchWorld {
  explicit BenchWorld(int spacing) : sim(random, manualClock) {
    sim.zoomFactor = 1;
    computeActiveWindow(sim);
    clearWorld(sim);
    for (int x = 0; x < kWorldWidth; x += spacing)
      for (int y = 0; y < kWorldHeight; y += spacing) place(float(x), float(y));
    place(kCentreX, kCentreY).bodySize = kSearcherSize;
  }

  LifeCell& place(float x, float y) {
    LifeCell& cell = cellAt(sim, x, y);
    cell.alive = 1;
    cell.motility = draw(sim) < 0.33f ? 1 : 0;
    cell.bodySize = 1 + 2 * draw(sim);
    cell.heading = 6.28f * draw(sim);
    cell.vitality = 1;
    cell.lifespan = 23;
    cell.food = 1;
    cell.foodCapacity = 4;
    cell.feelerAngle1 = draw(sim) - 0.5f;
    cell.feelerAngle2 = draw(sim) - 0.5f;
    cell.targetX = x;
    cell.targetY = y;
    cell.colourRed = int16_t(60 + 40 * draw(sim));
    cell.colourGreen = int16_t(80 + 40 * draw(sim));
    cell.colourBlue = int16_t(60 + 40 * draw(sim));
    cell.mateColourRed = cell.foodColourRed = 77;
    cell.mateColourGreen = cell.foodColourGreen = 99;
    cell.mateColourBlue = cell.foodColourBlue = 82;
    addToLiveList(sim, x, y);
    return cell;
  }

  SeededRandom random{7};
  ManualClock manualClock;
  SystemClock wallClock;
  Simulation sim;
};

// The searcher is its own kind only, so a sparse world holds nothing it accepts.
SearchRequest refusingAll() {
  SearchRequest request;
  request.mayTakeAnimals = true;  // the searcher is a plant; animals are sparse and never near
  request.preyTest = true;
  return request;
}

/// A search that sweeps all it may reach: one that finds something would measure a shorter one.
void searchFromCentre(benchmark::State& state, BenchWorld& w, const SearchRequest& request) {
  for (auto _ : state) {
    float x = kCentreX, y = kCentreY;
    if (findOrganismNear(w.sim, x, y, request)) return state.SkipWithError("the search found an organism");
  }
}

// Reference: every cell of the square around the searcher that the rings reach, read once.
void scanSquare(benchmark::State& state, BenchWorld& w, int reach) {
  for (auto _ : state) {
    int alive = 0;
    for (int dx = -reach; dx <= reach; ++dx)
      for (int dy = -reach; dy <= reach; ++dy) alive += cellAt(w.sim, kCentreX + dx, kCentreY + dy).alive;
    benchmark::DoNotOptimize(alive);
  }
}

constexpr int kSparse = 40;  ///< spacing of the sparse world, cells
constexpr int kDense = 2;    ///< spacing of the dense world

BenchWorld& sparseWorld() {
  static BenchWorld w(kSparse);
  return w;
}

void useClock(BenchWorld& w, bool systemClock) {
  w.sim.clock = systemClock ? static_cast<Clock*>(&w.wallClock) : &w.manualClock;
}

void nearSearch(benchmark::State& state, bool systemClock) {
  BenchWorld& w = sparseWorld();
  useClock(w, systemClock);
  searchFromCentre(state, w, refusingAll());
}

// A mate search whose far draw always passes and whose mate colour matches nobody, so every
// near and far ring is swept.
void farSearch(benchmark::State& state, bool systemClock) {
  BenchWorld& w = sparseWorld();
  useClock(w, systemClock);
  w.sim.rules.set(Rule::BreakRules, false);
  w.sim.rules.set(Rule::AllowPollen, true);
  LifeCell& searcher = cellAt(w.sim, kCentreX, kCentreY);
  searcher.mateColourRed = 1000;
  SearchRequest request;
  request.mateTest = request.mayTakeAnimals = request.mayTakePlants = true;
  ScriptedRandom farDraws;
  w.sim.random = &farDraws;
  for (auto _ : state) {
    farDraws.push(0.9f);
    float x = kCentreX, y = kCentreY;
    if (findOrganismNear(w.sim, x, y, request)) {
      state.SkipWithError("the search found a mate");
      break;
    }
  }
  w.sim.random = &w.random;
  w.sim.rules = RuleSwitches();
  searcher.mateColourRed = 77;
}

void nearScanReference(benchmark::State& state) { scanSquare(state, sparseWorld(), int(kSearcherSize) + 1); }
void nearSearchManualClock(benchmark::State& state) { nearSearch(state, false); }
void farScanReference(benchmark::State& state) { scanSquare(state, sparseWorld(), int(15 * (kSearcherSize + 1))); }
void farSearchManualClock(benchmark::State& state) { farSearch(state, false); }
void nearSearchSystemClock(benchmark::State& state) { nearSearch(state, true); }
void farSearchSystemClock(benchmark::State& state) { farSearch(state, true); }

// One tick serves about three organisms (26 steps of 9 phases).
void organismCycleDense(benchmark::State& state) {
  static BenchWorld w(kDense);
  NullHost host;
  for (auto _ : state) runTick(w.sim, host);
  state.counters["organisms"] = double(w.sim.population);
  state.SetItemsProcessed(int64_t(state.iterations()) * kStepsPerTick / 9);
}
}  // namespace

// "fast" is the program's search; the reference reads every cell of the square it can reach.
BENCHMARK(nearScanReference)->Name("near search vs square scan/reference");
BENCHMARK(nearSearchManualClock)->Name("near search vs square scan/fast");
BENCHMARK(farScanReference)->Name("far search vs square scan/reference");
BENCHMARK(farSearchManualClock)->Name("far search vs square scan/fast");
// The same searches reading the wall clock at every test, against the manual clock.
BENCHMARK(nearSearchSystemClock)->Name("near search, manual clock vs wall clock/reference");
BENCHMARK(nearSearchManualClock)->Name("near search, manual clock vs wall clock/fast");
BENCHMARK(farSearchSystemClock)->Name("far search, manual clock vs wall clock/reference");
BENCHMARK(farSearchManualClock)->Name("far search, manual clock vs wall clock/fast");
BENCHMARK(organismCycleDense)->Name("tick in a dense world");

KESTRELLE_BENCHMARK_MAIN_WITH_RATIOS()
