// Ticks per second of the window at fast speed against the headless runner's loop, over the
// same ticks of the same seeded world: the gap is what the window costs (yields to the event
// loop, drawing the view now and then, painting, the status line). The two run side by side in
// turns of a tenth of the ticks each, the first turn going to each in alternation, so that the
// changing load of a shared machine weighs on both alike; the window's wall clock stands still
// while it waits for its turn, so that it draws as often as in a run of its own. Both end in the
// same state, which the program checks: it ends with status 1 when they do not or the window ran
// no ticks. With repetitions, the last line of each size gives the medians. A smoke run
// (KESTRELLE_BENCH_SMOKE set) runs a few ticks of the smallest world.
// Run: QT_QPA_PLATFORM=offscreen build/release/bench/bench_ui_fast [--benchmark_repetitions=N]
//      [ticks at 1,000 / 20,000 / 100,000 organisms]

#include "bench/ratio_reporter.h"
#include "simulation/headless_run.h"
#include "core/state_hash.h"
#include "core/world.h"
#include "ui/form_life.h"
#include "ui/run_control.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {
constexpr uint64_t kSeed = 1;
constexpr double kStartTime = 43200;
/// Each side runs its ticks in this many turns.
constexpr uint64_t kTurns = 10;

using SteadyClock = std::chrono::steady_clock;

struct Times {
  double wall = 0, cpu = 0;  ///< seconds

  Times& operator+=(const Times& t) {
    wall += t.wall;
    cpu += t.cpu;
    return *this;
  }
};

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <class Work>
Times timed(Work&& work) {
  const auto wallStart = SteadyClock::now();
  const double cpuStart = cpuSeconds();
  work();
  return {std::chrono::duration<double>(SteadyClock::now() - wallStart).count(), cpuSeconds() - cpuStart};
}

/// The random source and clock both runs start from.
struct SeededWorld {
  SeededRandom random{kSeed};
  ManualClock clock{kStartTime};
  Simulation sim{random, clock};
};

/// The window shown off-screen, started on the headless runner's seeding at zoom 1, run at fast
/// speed from the event loop; each turn pauses itself after its last tick, as a user's pause
/// would.
class WindowSide {
public:
  // Handed the generator as the program is, so that it keeps its keyframes as the program does.
  WindowSide(double plants, double animals) : window_(world_.sim, nullptr, &world_.random), run_(*window_.runControl) {
    Simulation& sim = world_.sim;
    run_.setSpeed(RunSpeed::Fast);
    run_.setPaused(true);
    // The world the first activation starts is replaced below; started now, before the window is
    // shown, the activation cannot come in the middle of the timed run.
    window_.formActivate();
    window_.show();
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < 200) QCoreApplication::processEvents();
    world_.random.reseed(kSeed);
    sim.zoomFactor = 1;
    window_.formResize();
    window_.postInitialize(plants);
    window_.population.seed(sim, -animals, {});
    // The scheduler and the list's cursor are left as the walks over the first world moved them;
    // the headless runner starts with fresh ones.
    sim.scheduler = SchedulerState{};
    sim.liveList.cursor = 0;
    run_.wallTime = [this] { return SteadyClock::now() - timeAway_; };
    const auto afterTick = run_.afterTick;
    run_.afterTick = [this, afterTick] {
      afterTick();
      if (run_.ticks() >= lastTick_) run_.setPaused(true);
    };
  }

  Times runTicks(uint64_t ticks) {
    timeAway_ += SteadyClock::now() - pausedAt_;
    lastTick_ = run_.ticks() + ticks;
    const Times times = timed([&] {
      run_.setPaused(false);
      while (!run_.paused()) QCoreApplication::processEvents();
    });
    pausedAt_ = SteadyClock::now();
    return times;
  }
  uint64_t ticks() const { return run_.ticks(); }
  uint64_t hash() const { return computeStateHash(world_.sim); }

private:
  SeededWorld world_;
  formLife window_;
  RunControl& run_;
  uint64_t lastTick_ = 0;
  SteadyClock::time_point pausedAt_ = SteadyClock::now();
  SteadyClock::duration timeAway_{};
};

/// The headless runner's loop over the same world.
class HeadlessSide {
public:
  HeadlessSide(double plants, double animals) {
    world_.sim.zoomFactor = 1;
    computeActiveWindow(world_.sim);
    startHeadlessWorld(world_.sim, plants, animals);
  }

  Times runTicks(uint64_t ticks) {
    ticks_ += ticks;
    return timed([&] {
      for (uint64_t tick = 0; tick < ticks; ++tick) runHeadlessTick(world_.sim, host_, world_.clock);
    });
  }
  uint64_t ticks() const { return ticks_; }
  uint64_t hash() const { return computeStateHash(world_.sim); }

private:
  SeededWorld world_;
  HeadlessHost host_{world_.sim};
  uint64_t ticks_ = 0;
};

/// Ticks per second of both runs and the window's share of the runner's rate, by wall and by
/// processor time.
struct Figures {
  double headlessWall = 0, headlessCpu = 0, windowWall = 0, windowCpu = 0, ratioWall = 0, ratioCpu = 0;
};

double rate(uint64_t ticks, double seconds) { return seconds > 0 ? double(ticks) / seconds : 0; }

Figures figuresOf(uint64_t ticks, const Times& window, const Times& headless) {
  Figures f{rate(ticks, headless.wall), rate(ticks, headless.cpu), rate(ticks, window.wall), rate(ticks, window.cpu)};
  f.ratioWall = f.headlessWall > 0 ? f.windowWall / f.headlessWall : 0;
  f.ratioCpu = f.headlessCpu > 0 ? f.windowCpu / f.headlessCpu : 0;
  return f;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// The median of each figure over the repetitions.
Figures medians(const std::vector<Figures>& all) {
  const auto of = [&all](double Figures::*figure) {
    std::vector<double> values;
    for (const Figures& f : all) values.push_back(f.*figure);
    return median(values);
  };
  return {of(&Figures::headlessWall), of(&Figures::headlessCpu), of(&Figures::windowWall),
          of(&Figures::windowCpu),    of(&Figures::ratioWall),   of(&Figures::ratioCpu)};
}

void printRow(const std::string& label, double organisms, uint64_t ticks, const Figures& f, bool same) {
  std::printf("%-7s %9.0f %8llu %9.0f (%9.0f)   %9.0f (%9.0f)        %5.2f (%5.2f)          %s\n", label.c_str(),
              organisms, static_cast<unsigned long long>(ticks), f.headlessWall, f.headlessCpu, f.windowWall,
              f.windowCpu, f.ratioWall, f.ratioCpu, same ? "yes" : "NO");
  std::fflush(stdout);
}

/// One repetition: both sides run `ticks` ticks in turns; whether they ended in the same state.
bool measure(double organisms, uint64_t ticks, Figures& figures) {
  const double animals = organisms / 10, plants = organisms - animals;
  WindowSide window(plants, animals);
  HeadlessSide headless(plants, animals);
  Times windowTimes, headlessTimes;
  const uint64_t turn = std::max<uint64_t>(1, ticks / kTurns);
  for (uint64_t done = 0, n = 0; done < ticks; done += n) {
    n = std::min(turn, ticks - done);
    const bool windowFirst = done / turn % 2 == 0;
    if (windowFirst) windowTimes += window.runTicks(n);
    headlessTimes += headless.runTicks(n);
    if (!windowFirst) windowTimes += window.runTicks(n);
  }
  figures = figuresOf(ticks, windowTimes, headlessTimes);
  return window.ticks() == ticks && headless.ticks() == ticks && window.hash() == headless.hash();
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int repetitions = repetitionsFrom(argc, argv);
  struct Size {
    double organisms;
    uint64_t ticks;
  };
  std::vector<Size> sizes = {{1000, 20000}, {20000, 10000}, {100000, 3000}};
  if (smokeRun()) sizes = {{1000, 100}};
  for (int i = 1; i < argc && i <= int(sizes.size()); ++i)
    sizes[i - 1].ticks = std::max<uint64_t>(1, std::strtoull(argv[i], nullptr, 10));

  bool sound = true;
  std::printf("run     organisms    ticks   headless t/s (cpu)     window fast t/s (cpu)   window/headless wall (cpu)  same state\n");
  for (const Size& size : sizes) {
    std::vector<Figures> all;
    bool same = true;
    for (int repetition = 1; repetition <= repetitions; ++repetition) {
      Figures figures;
      const bool sameState = measure(size.organisms, size.ticks, figures);
      same = same && sameState;
      all.push_back(figures);
      printRow(std::to_string(repetition), size.organisms, size.ticks, figures, sameState);
    }
    if (repetitions > 1) printRow("median", size.organisms, size.ticks, medians(all), same);
    sound = sound && same;
  }
  return sound ? 0 : 1;
}
