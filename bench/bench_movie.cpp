// What recording a movie costs the headless runner: its ticks with a frame every simulated second
// (drawn by the repaint's walk and encoded to H.264 on the recorder's thread) against the same
// ticks without a movie, from the same seeded world. The ratio "reference / fast" is the time
// with the movie over the time without; processor time counts every thread of the process.
// Run: build-rel/bench/bench_movie (Release build, sanitizers off)

#include "bench/ratio_reporter.h"
#include "core/world.h"
#include "simulation/headless_run.h"
#include "tools/headless/movie_frames.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {
/// Every run ticks this many times: 100 simulated seconds, 100 frames with the movie.
const int kTicks = sized(10'000, 1);

/// A world seeded as the headless runner seeds it, a tenth of it animals.
struct RunnerWorld {
  explicit RunnerWorld(int organisms) {
    computeActiveWindow(sim);
    startHeadlessWorld(sim, 0.9 * organisms, 0.1 * organisms);
  }
  SeededRandom random{1};
  ManualClock clock{43200};
  Simulation sim{random, clock};
  HeadlessHost host{sim};
};

template <bool withMovie>
void ticks(benchmark::State& state) {
  RunnerWorld world(int(state.range(0)));
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kestrelle-bench-" + std::to_string(getpid()) + ".mp4")).string();
  RunOptions options;
  options.moviePath = path;
  options.frameEvery = 1;
  std::unique_ptr<MovieFrames> movie;
  if (withMovie) {
    std::string error;
    if (!(movie = MovieFrames::start(options, 0, error))) {
      state.SkipWithError(error.c_str());
      return;
    }
    world.host.walkView = [&movie](Simulation& sim) { movie->walk(sim); };
  }
  for (auto _ : state) runHeadlessTick(world.sim, world.host, world.clock);
  if (movie) {
    const std::string error = movie->finish();
    if (!error.empty()) state.SkipWithError(error.c_str());
    if (!smokeRun() && movie->frames() < kTicks / 100) state.SkipWithError("the movie took too few frames");
    state.counters["frames"] = double(movie->frames());
  }
  std::remove(path.c_str());
  state.counters["organisms"] = double(world.sim.liveList.size());
}
}  // namespace

BENCHMARK(ticks<true>)->Name("ticks, with a movie of a frame per simulated second vs without/reference")
    ->Apply(sizes<1'000, 20'000>)->Iterations(kTicks)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ticks<false>)->Name("ticks, with a movie of a frame per simulated second vs without/fast")
    ->Apply(sizes<1'000, 20'000>)->Iterations(kTicks)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

KESTRELLE_BENCHMARK_MAIN_WITH_RATIOS()
