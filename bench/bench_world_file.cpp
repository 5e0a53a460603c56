// Saving and loading a world file at 1,000 and 100,000 organisms, against the same payload
// written and read uncompressed (reference): the file's size and times, and what compression
// costs or saves.

#include "bench/ratio_reporter.h"
#include "bench/bench_world.h"
#include "core/world.h"
#include "simulation/safe_file_write.h"
#include "simulation/world_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
// Fixed names in the temporary directory: the raw save and raw load share one file, as do the two
// compressed benchmarks, and each write replaces the last.
std::string benchPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// A file that cannot be opened yields an empty vector, since the stream iterator then equals the
// end iterator at once.
std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void bmSaveRaw(benchmark::State& state) {
  // The first call for a size builds the world and runs its 100 ticks, so it must stay ahead of
  // the timed loop.
  BenchWorld& w = world(state.range(0));
  const std::string path = benchPath("bench-raw.payload");
  // Encoding sits inside the loop, so each iteration times building the payload as well as writing
  // it.
  for (auto _ : state)
    if (const auto error = writeFileSafely(path, encodeWorldPayload(w.sim, w.random.state(), w.extras())))
      return state.SkipWithError(error->c_str());
  state.counters["MB"] = double(std::filesystem::file_size(path)) / 1e6;
}

void bmSave(benchmark::State& state) {
  BenchWorld& w = world(state.range(0));
  const std::string path = benchPath("bench.kestrelle");
  for (auto _ : state)
    if (const auto error = saveWorldFile(path, w.sim, w.random, w.extras())) return state.SkipWithError(error->c_str());
  state.counters["MB"] = double(std::filesystem::file_size(path)) / 1e6;
}

void bmLoadRaw(benchmark::State& state) {
  BenchWorld& w = world(state.range(0));
  const std::string path = benchPath("bench-raw.payload");
  // Written here, outside the timing, so that the load does not depend on bmSaveRaw having run,
  // for instance under a benchmark filter.
  writeFileSafely(path, encodeWorldPayload(w.sim, w.random.state(), w.extras()));
  SeededRandom::State generator{};
  WorldFileExtras extras;
  for (auto _ : state) {
    Simulation loaded(w.random, w.clock);
    if (const auto error = decodeWorldPayload(readAll(path), loaded, generator, extras))
      return state.SkipWithError(error->c_str());
  }
}

void bmLoad(benchmark::State& state) {
  BenchWorld& w = world(state.range(0));
  const std::string path = benchPath("bench.kestrelle");
  if (const auto error = saveWorldFile(path, w.sim, w.random, w.extras())) return state.SkipWithError(error->c_str());
  // The load goes into its own generator, clock and simulation, so the shared BenchWorld that
  // later benchmarks reuse keeps its state.
  SeededRandom random;
  ManualClock clock;
  Simulation target(random, clock);
  WorldFileExtras extras;
  for (auto _ : state)
    if (const auto error = loadWorldFile(path, target, random, extras)) return state.SkipWithError(error->c_str());
}
}  // namespace

// RatioReporter pairs the names by swapping one part: "save/reference/1000/real_time" is matched
// with "save/fast/1000/real_time". UseRealTime sets the iteration count by wall time, but the
// printed ratio still comes from processor time.
BENCHMARK(bmSaveRaw)->Name("save/reference")->Apply(sizes<1000, 100000>)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bmSave)->Name("save/fast")->Apply(sizes<1000, 100000>)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bmLoadRaw)->Name("load/reference")->Apply(sizes<1000, 100000>)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bmLoad)->Name("load/fast")->Apply(sizes<1000, 100000>)->Unit(benchmark::kMillisecond)->UseRealTime();

KESTRELLE_BENCHMARK_MAIN_WITH_RATIOS()
