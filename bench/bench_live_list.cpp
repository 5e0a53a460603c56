// The live list against the plain text list it stands in for: a mixed workload of adding,
// removing and walking at 1,000, 10,000 and 100,000 entries.

#include "bench/ratio_reporter.h"
#include "core/live_list.h"
#include "tests/support/text_live_list.h"

#include <random>
#include <vector>

namespace {

constexpr int kOperations = 3000;

// A population of n entries, then a workload that keeps it at n: a death and a birth (an animal
// that moves is both) and a few steps of the scheduler's walk for each.
template <class List>
void mixedWorkload(benchmark::State& state) {
  const int n = int(state.range(0));
  std::mt19937 rng(5);
  List list;
  std::vector<std::pair<int, int>> listed;
  while (int(listed.size()) < n) {
    const int x = int(rng() % 700), y = int(rng() % 600);
    if (list.append(x, y)) listed.emplace_back(x, y);
  }
  for (auto _ : state) {
    for (int i = 0; i < kOperations; ++i) {
      const std::size_t victim = rng() % listed.size();
      list.remove(listed[victim].first, listed[victim].second);
      int x, y;
      do { x = int(rng() % 700); y = int(rng() % 600); } while (!list.append(x, y));
      listed[victim] = {x, y};
      for (int k = 0; k < 3; ++k) list.next(x, y);
    }
  }
  state.SetItemsProcessed(state.iterations() * kOperations);
}

void bmReference(benchmark::State& state) { mixedWorkload<TextLiveList>(state); }
void bmFast(benchmark::State& state) { mixedWorkload<LiveList>(state); }

}  // namespace

BENCHMARK(bmReference)->Name("mixed/reference")->Apply(sizes<1000, 10000, 100000>)->Unit(benchmark::kMillisecond);
BENCHMARK(bmFast)->Name("mixed/fast")->Apply(sizes<1000, 10000, 100000>)->Unit(benchmark::kMillisecond);

KESTRELLE_BENCHMARK_MAIN_WITH_RATIOS()
