// Searches and the organism cycle, against a plain scan of the cells a search could reach.
// Run: build-release/bench/bench_behaviour

#include "core/live_list_operations.h"
#include "core/scheduler.h"
#include "core/world.h"
#include "reproduction/search.h"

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

void searchFromCentre(benchmark::State& state, BenchWorld& w, const SearchRequest& request) {
  for (auto _ : state) {
    float x = kCentreX, y = kCentreY;
    benchmark::DoNotOptimize(findOrganismNear(w.sim, x, y, request));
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

void BM_NearSearch(benchmark::State& state) {
  BenchWorld& w = sparseWorld();
  useClock(w, state.range(0) != 0);
  searchFromCentre(state, w, refusingAll());
}
BENCHMARK(BM_NearSearch)->ArgName("systemClock")->Arg(0)->Arg(1);

void BM_NearSquareScan(benchmark::State& state) {
  BenchWorld& w = sparseWorld();
  scanSquare(state, w, int(kSearcherSize) + 1);
}
BENCHMARK(BM_NearSquareScan);

void BM_FarSearch(benchmark::State& state) {
  BenchWorld& w = sparseWorld();
  useClock(w, state.range(0) != 0);
  w.sim.rules.set(Rule::BreakRules, false);
  w.sim.rules.set(Rule::AllowPollen, true);
  // A mate search whose far draw always passes and whose mate colour matches nobody, so every
  // near and far ring is swept.
  LifeCell& searcher = cellAt(w.sim, kCentreX, kCentreY);
  searcher.mateColourRed = 1000;
  SearchRequest request;
  request.mateTest = request.mayTakeAnimals = request.mayTakePlants = true;
  ScriptedRandom farDraws;
  w.sim.random = &farDraws;
  for (auto _ : state) {
    farDraws.push(0.9f);
    float x = kCentreX, y = kCentreY;
    benchmark::DoNotOptimize(findOrganismNear(w.sim, x, y, request));
  }
  w.sim.random = &w.random;
  w.sim.rules = RuleSwitches();
  searcher.mateColourRed = 77;
}
BENCHMARK(BM_FarSearch)->ArgName("systemClock")->Arg(0)->Arg(1);

void BM_FarSquareScan(benchmark::State& state) {
  BenchWorld& w = sparseWorld();
  scanSquare(state, w, int(15 * (kSearcherSize + 1)));
}
BENCHMARK(BM_FarSquareScan);

// One tick serves about three organisms (26 steps of 9 phases).
void BM_OrganismCycleDense(benchmark::State& state) {
  static BenchWorld w(kDense);
  NullHost host;
  for (auto _ : state) runTick(w.sim, host);
  state.counters["organisms"] = double(w.sim.population);
  state.SetItemsProcessed(int64_t(state.iterations()) * kStepsPerTick / 9);
}
BENCHMARK(BM_OrganismCycleDense);
}  // namespace

BENCHMARK_MAIN();
