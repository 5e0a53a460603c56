// How long a save holds the world, at 1,000, 20,000 and 100,000 organisms: saving in a forked
// child (the hold is the fork; the child encodes, compresses and writes) against encoding,
// compressing and writing the file on the world's own thread (reference), and against the other
// way to let another thread write, copying the state between two ticks (copy). Between two holds the
// world runs 100 ticks, as it would between two saves. Besides the mean, the median and the worst
// of the holds are reported.

#include "bench/bench_world.h"
#include "bench/ratio_reporter.h"
#include "simulation/world_file.h"
#include "simulation/background_save.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int kHolds = 20;

/// One world at a time, as the program holds: a fork's cost grows with the memory in use.
BenchWorld& onlyWorld(int64_t organisms) {
  static std::unique_ptr<BenchWorld> current;
  if (!current || current->size != organisms) {
    current.reset();
    current = std::make_unique<BenchWorld>(double(organisms));
    current->size = organisms;
  }
  return *current;
}

/// Times `hold` after every 100 ticks, with `between` run first, untimed.
template <class Hold, class Between>
void measureHolds(benchmark::State& state, BenchWorld& w, Hold&& hold, Between&& between) {
  std::vector<double> seconds;
  for (auto _ : state) {
    for (int t = 0; t < 100; ++t) runHeadlessTick(w.sim, w.host, w.clock);
    between();
    const auto start = std::chrono::steady_clock::now();
    hold();
    const std::chrono::duration<double> held = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(held.count());
    seconds.push_back(held.count());
  }
  std::sort(seconds.begin(), seconds.end());
  state.counters["median_ms"] = seconds[seconds.size() / 2] * 1e3;
  state.counters["worst_ms"] = seconds.back() * 1e3;
  state.counters["organisms"] = w.sim.population;
}

void bmSaveOnTheWorldsThread(benchmark::State& state) {
  BenchWorld& w = onlyWorld(state.range(0));
  const std::string path = (std::filesystem::temp_directory_path() / "bench-hold.kestrelle").string();
  measureHolds(
      state, w, [&] {
        if (const auto error = saveWorldFile(path, w.sim, w.random, w.extras())) state.SkipWithError(error->c_str());
      },
      [] {});
}

/// The alternative to forking: copy everything a world file holds, a cell at a time so that the
/// copy's genomes keep their memory from one save to the next.
struct StateCopy {
  SeededRandom random;
  ManualClock clock;
  Simulation state{random, clock};
  void take(const Simulation& sim) {
    for (std::size_t i = 0; i < sim.world.size(); ++i) state.world[i] = sim.world[i];
    state.liveList = sim.liveList;
    state.rules = sim.rules;
    visitStateScalars([](auto& to, const auto& from) { to = from; }, state, sim);
    state.observation = sim.observation;
    state.lineage = sim.lineage;
  }
};

void bmCopy(benchmark::State& state) {
  BenchWorld& w = onlyWorld(state.range(0));
  auto copy = std::make_unique<StateCopy>();
  copy->take(w.sim);  // the first copy allocates the genomes
  measureHolds(state, w, [&] { copy->take(w.sim); }, [] {});
}

void bmForkedSave(benchmark::State& state) {
  BenchWorld& w = onlyWorld(state.range(0));
  const std::string path = (std::filesystem::temp_directory_path() / "bench-forked.kestrelle").string();
  useLargePagesForForking(w.sim.world.data(), w.sim.world.size() * sizeof(LifeCell));
  ForkedJob job;
  measureHolds(
      state, w,
      [&] {
        if (!startBackgroundSave(job, path, w.sim, w.random, w.extras())) state.SkipWithError("no child process");
      },
      [&] { job.wait(); });
  if (const auto error = job.wait().error) state.SkipWithError(error->c_str());
}
}  // namespace

int main(int argc, char** argv) {
  // By size, so that each world is built once.
  for (const int64_t organisms : {1000, 20000, 100000}) {
    for (auto [name, run] : {std::pair{"hold/reference", &bmSaveOnTheWorldsThread}, {"hold/fast", &bmForkedSave},
                             {"hold/copy", &bmCopy}})
      benchmark::RegisterBenchmark(name, run)->Arg(organisms)->Iterations(sized(kHolds, 1))->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    if (smokeRun()) break;
  }
  return runBenchmarksWithRatios(argc, argv);
}
