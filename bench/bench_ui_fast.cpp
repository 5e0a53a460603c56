// Ticks per second of the window at fast speed against the headless runner's loop, over the
// same ticks of the same seeded world: the gap is what the window costs (yields to the event
// loop, drawing the view ten times a second, painting, the status line). Both runs end in the
// same state, which the program checks: it ends with status 1 when they do not or the window ran
// no ticks. A smoke run (KESTRELLE_BENCH_SMOKE set) runs a few ticks of the smallest world.
// Run: QT_QPA_PLATFORM=offscreen build/release/bench/bench_ui_fast [ticks at 1,000 / 20,000 / 100,000 organisms]

#include "bench/ratio_reporter.h"
#include "simulation/headless_run.h"
#include "core/state_hash.h"
#include "core/world.h"
#include "ui/form_life.h"
#include "ui/run_control.h"

#include <QApplication>
#include <QElapsedTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {
constexpr uint64_t kSeed = 1;
constexpr double kStartTime = 43200;

struct Times {
  double wall = 0, cpu = 0;  ///< seconds
};

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <class Work>
Times timed(Work&& work) {
  const auto wallStart = std::chrono::steady_clock::now();
  const double cpuStart = cpuSeconds();
  work();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(), cpuSeconds() - cpuStart};
}

/// The random source and clock both runs start from.
struct SeededWorld {
  SeededRandom random{kSeed};
  ManualClock clock{kStartTime};
  Simulation sim{random, clock};
};

/// The window shown off-screen, started on the headless runner's seeding at zoom 1, run at fast
/// speed from the event loop for at least `ticks` ticks (a slice may run a few more).
struct WindowRun {
  uint64_t ticks = 0;
  Times times;
  uint64_t hash = 0;
};

WindowRun runWindow(double plants, double animals, uint64_t ticks) {
  SeededWorld world;
  Simulation& sim = world.sim;
  formLife window(sim);
  RunControl& run = *window.runControl;
  run.setSpeed(RunSpeed::Fast);
  run.setPaused(true);
  // The world the first activation starts is replaced below; started now, before the window is
  // shown, the activation cannot come in the middle of the timed run.
  window.formActivate();
  window.show();
  QElapsedTimer shown;
  shown.start();
  while (shown.elapsed() < 200) QCoreApplication::processEvents();
  world.random.reseed(kSeed);
  sim.zoomFactor = 1;
  window.formResize();
  window.postInitialize(plants);
  window.population.seed(sim, -animals, {});
  // The scheduler and the list's cursor are left as the walks over the first world moved them;
  // the headless runner starts with fresh ones.
  sim.scheduler = SchedulerState{};
  sim.liveList.cursor = 0;
  WindowRun result;
  result.times = timed([&] {
    run.setPaused(false);
    while (run.ticks() < ticks) QCoreApplication::processEvents();
    run.setPaused(true);
  });
  result.ticks = run.ticks();
  result.hash = computeStateHash(sim);
  return result;
}

struct HeadlessRun {
  Times times;
  uint64_t hash = 0;
};

HeadlessRun runHeadless(double plants, double animals, uint64_t ticks) {
  SeededWorld world;
  Simulation& sim = world.sim;
  sim.zoomFactor = 1;
  computeActiveWindow(sim);
  startHeadlessWorld(sim, plants, animals);
  HeadlessHost host(sim);
  HeadlessRun result;
  result.times = timed([&] {
    for (uint64_t tick = 0; tick < ticks; ++tick) runHeadlessTick(sim, host, world.clock);
  });
  result.hash = computeStateHash(sim);
  return result;
}
}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  struct Size {
    double organisms;
    uint64_t ticks;
  };
  std::vector<Size> sizes = {{1000, 20000}, {20000, 10000}, {100000, 3000}};
  if (smokeRun()) sizes = {{1000, 100}};
  for (int i = 1; i < argc && i <= int(sizes.size()); ++i) sizes[i - 1].ticks = std::strtoull(argv[i], nullptr, 10);

  bool sound = true;
  std::printf("organisms    ticks   headless t/s (cpu)     window fast t/s (cpu)   window/headless wall (cpu)  same state\n");
  for (const Size& size : sizes) {
    const double animals = size.organisms / 10, plants = size.organisms - animals;
    const WindowRun window = runWindow(plants, animals, size.ticks);
    const HeadlessRun headless = runHeadless(plants, animals, window.ticks);
    const auto rate = [&](double seconds) { return seconds > 0 ? double(window.ticks) / seconds : 0; };
    std::printf("%9.0f %8llu %9.0f (%9.0f)   %9.0f (%9.0f)        %5.2f (%5.2f)          %s\n", size.organisms,
                static_cast<unsigned long long>(window.ticks), rate(headless.times.wall), rate(headless.times.cpu),
                rate(window.times.wall), rate(window.times.cpu), headless.times.wall / window.times.wall,
                headless.times.cpu / window.times.cpu, window.hash == headless.hash ? "yes" : "NO");
    std::fflush(stdout);
    sound = sound && window.ticks > 0 && window.hash == headless.hash;
  }
  return sound ? 0 : 1;
}
