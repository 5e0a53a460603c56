// What the running world's keyframes cost in memory, at 1,000, 20,000 and 100,000 organisms: a
// keyframe every 1,000 ticks (10 simulated seconds) over 40 keyframes, each compressed against the
// last one that stands alone (fast) or standing alone itself (reference), and how many simulated
// hours of keyframes fit in the default 256 MB at that rate before any thinning.

#include "bench/bench_world.h"
#include "bench/ratio_reporter.h"
#include "simulation/keyframe_codec.h"
#include "simulation/keyframe_store.h"

namespace {
constexpr int kKeyframes = 40;

void report(benchmark::State& state, double bytesPerKeyframe, const KeyframeSettings& settings) {
  state.counters["KB_per_keyframe"] = bytesPerKeyframe / 1e3;
  const double keyframes = double(settings.memoryCap) / bytesPerKeyframe;
  state.counters["hours_in_256MB"] = keyframes * double(settings.everyTicks) * 0.01 / 3600;
}

void bmKeyframesAgainstABase(benchmark::State& state) {
  for (auto _ : state) {
    BenchWorld w(double(state.range(0)));
    KeyframeStore store;
    const int keyframes = sized(kKeyframes, 2);
    for (int k = 0; k < keyframes; ++k) {
      store.afterTick(w.sim, w.random, [&] { return w.extras(); }, true);
      store.finishPending();
      for (int t = 0; t < int(kDefaultKeyframeTicks); ++t) runHeadlessTick(w.sim, w.host, w.clock);
    }
    state.counters["standing_alone"] = double(std::count_if(store.keyframes().begin(), store.keyframes().end(),
                                                            [](const Keyframe& k) { return k.base == 0; }));
    report(state, double(store.memoryInUse()) / double(store.keyframes().size()), store.settings());
  }
}

void bmKeyframesAlone(benchmark::State& state) {
  for (auto _ : state) {
    BenchWorld w(double(state.range(0)));
    double bytes = 0;
    const int keyframes = sized(kKeyframes / 4, 1);  // alike enough that a few show the size
    for (int k = 0; k < keyframes; ++k) {
      bytes += double(compressKeyframe(encodeWorldPayload(w.sim, w.random.state(), w.extras())).size());
      for (int t = 0; t < int(kDefaultKeyframeTicks); ++t) runHeadlessTick(w.sim, w.host, w.clock);
    }
    report(state, bytes / keyframes, KeyframeSettings{});
  }
}
}  // namespace

BENCHMARK(bmKeyframesAlone)->Name("keyframe_bytes/reference")->Apply(sizes<1000, 20000, 100000>)->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(bmKeyframesAgainstABase)->Name("keyframe_bytes/fast")->Apply(sizes<1000, 20000, 100000>)->Iterations(1)
    ->Unit(benchmark::kSecond);

KESTRELLE_BENCHMARK_MAIN_WITH_RATIOS()
