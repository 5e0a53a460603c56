// Ticks of the real window with the population graph closed (reference) and open (fast), on
// the same seeded world, the graph holding a full day of samples. "ticks" runs them back to back
// at normal speed (processor-bound: "reference / fast" is the share of the tick time left with the
// graph open); "fastrun" runs them as the Run menu's fast speed does; "paced" lets the window's
// own 10 ms timer run them for five seconds of the system clock, as the program does at normal
// speed, and reports ticks_per_second. Each case reports ticks per second.
// Run: build-release/bench/bench_ui_graph_ticks

#include "bench/ratio_reporter.h"
#include "bench/window_ticks.h"
#include "core/world.h"
#include "organisms/seeding.h"
#include "ui/form_life.h"
#include "ui/population_graph.h"
#include "ui/run_control.h"
#include "ui/view_menu.h"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
const int kTicks = sized(3000, 20);  ///< 30 s of the program's clock: 300 repaints
const int kPacedMilliseconds = sized(5000, 300);
const uint64_t kSamples = sized<uint64_t>(24ull * 3600 * 10, 1000);  ///< a full day in the graph

struct Scene {
  SeededRandom random{2024};
  ManualClock clock{43200};
  SystemClock systemClock;
  Simulation sim;
  formLife window{sim};

  Scene(bool graphOpen, bool systemTime) : sim(random, systemTime ? static_cast<Clock&>(systemClock) : clock) {
    window.formLoad();
    window.formResize();
    clearWorld(sim);
    seedOrganisms(sim, 3000);
    seedOrganisms(sim, -300);
    window.formResize();
    PopulationHistory& history = sim.observation.history;
    for (uint64_t i = 0; i < kSamples; ++i) history.sample(sim);
    if (graphOpen) window.viewMenu->showPopulationGraph();
  }
};

void runTicks(benchmark::State& state, bool graphOpen) {
  auto scene = std::make_unique<Scene>(graphOpen, false);
  runTicksBackToBack(state, scene->window, scene->sim, scene->clock);
  state.counters["samples"] = double(scene->window.viewMenu->history().size());
}

void runFast(benchmark::State& state, bool graphOpen) {
  auto scene = std::make_unique<Scene>(graphOpen, false);
  scene->window.tmrMultiTask->start(1 << 30);
  RunControl& run = *scene->window.runControl;
  run.setSpeed(RunSpeed::Fast);
  const uint64_t before = scene->sim.observation.ticks;
  for (auto _ : state) {
    const uint64_t ran = run.ticks();
    for (int slices = 0; run.ticks() == ran && slices < 1000; ++slices) run.runFastSlice(1);
    if (run.ticks() == ran) {
      state.SkipWithError("the fast run ran no tick");
      break;
    }
  }
  checkTicksRan(state, scene->sim, before, uint64_t(state.iterations()));
  state.SetItemsProcessed(state.iterations());
}

void runPaced(benchmark::State& state, bool graphOpen) {
  auto scene = std::make_unique<Scene>(graphOpen, true);
  runTicksPaced(state, scene->window, scene->sim, kPacedMilliseconds);
}

void BM_GraphClosed(benchmark::State& state) { runTicks(state, false); }
void BM_GraphOpen(benchmark::State& state) { runTicks(state, true); }
void BM_FastGraphClosed(benchmark::State& state) { runFast(state, false); }
void BM_FastGraphOpen(benchmark::State& state) { runFast(state, true); }
void BM_PacedGraphClosed(benchmark::State& state) { runPaced(state, false); }
void BM_PacedGraphOpen(benchmark::State& state) { runPaced(state, true); }

BENCHMARK(BM_GraphClosed)->Name("ticks/reference")->Iterations(kTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphOpen)->Name("ticks/fast")->Iterations(kTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastGraphClosed)->Name("fastrun/reference")->Iterations(kTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastGraphOpen)->Name("fastrun/fast")->Iterations(kTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacedGraphClosed)->Name("paced/reference")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacedGraphOpen)->Name("paced/fast")->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return runBenchmarksWithRatios(argc, argv);
}
