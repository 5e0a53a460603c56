// The plague's spread with its explicit stack of levels against the same spread written as plain
// recursion, through a world full of kin where every spread nests one level deeper.
#include "bench/ratio_reporter.h"
#include "behaviour/plague.h"
#include "core/world.h"
#include "tests/behaviour/recursive_plague_spread.h"

#include <benchmark/benchmark.h>

namespace {
/// Levels of the chain: deep, yet shallow enough for the recursive form's call stack.
constexpr std::size_t kChainLength = 2000;

void fillWithKin(Simulation& sim) {
  for (LifeCell& cell : sim.world) {
    cell = LifeCell{};
    cell.alive = 1;
    cell.colourRed = 120;
    cell.bodySize = 1;
  }
}

template <void (*Spread)(Simulation&, float, float)>
void runChain(benchmark::State& state) {
  EastwardDraws random(kChainLength);
  ManualClock clock(3600);
  Simulation sim(random, clock);
  sim.zoomFactor = 1;
  computeActiveWindow(sim);
  for (auto _ : state) {
    state.PauseTiming();
    fillWithKin(sim);
    random.taken = 0;
    state.ResumeTiming();
    Spread(sim, 10, 10);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kChainLength));
}

void BM_SpreadWithExplicitStack(benchmark::State& state) { runChain<spreadPlague>(state); }
void BM_SpreadRecursiveReference(benchmark::State& state) { runChain<recursiveSpread>(state); }
}  // namespace

BENCHMARK(BM_SpreadRecursiveReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpreadWithExplicitStack)->Unit(benchmark::kMillisecond);
KESTRELLE_BENCHMARK_MAIN_WITH_RATIOS()
