// Ticks of the real window with the population graph closed (reference) and open (fast), on
// the same seeded world, the graph holding a full day of samples: "reference / fast" near 1 says
// the graph costs the simulation nothing measurable. Each case reports ticks per second.
// Run: build-release/bench/bench_ui_graph_ticks

#include "bench/ratio_reporter.h"
#include "core/world.h"
#include "organisms/seeding.h"
#include "ui/form_life.h"
#include "ui/population_graph.h"
#include "ui/view_menu.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int kTicks = 3000;  ///< 30 s of the program's clock: 300 repaints

struct Scene {
  SeededRandom random{2024};
  ManualClock clock{43200};
  Simulation sim{random, clock};
  formLife window{sim};

  explicit Scene(bool graphOpen) {
    window.formLoad();
    window.formResize();
    clearWorld(sim);
    seedOrganisms(sim, 3000);
    seedOrganisms(sim, -300);
    window.formResize();
    PopulationHistory& history = window.viewMenu->history();
    for (uint64_t i = 0; i < 24ull * 3600 * 10; ++i) history.sample(sim);
    if (graphOpen) window.viewMenu->showPopulationGraph();
  }
};

void runTicks(benchmark::State& state, bool graphOpen) {
  auto scene = std::make_unique<Scene>(graphOpen);
  for (auto _ : state) {
    scene->clock.advance(0.01);
    scene->window.tmrMultiTaskTimer();
  }
  state.SetItemsProcessed(state.iterations());  // items per second: ticks per second
  state.counters["samples"] = double(scene->window.viewMenu->history().size());
}

void BM_GraphClosed(benchmark::State& state) { runTicks(state, false); }
void BM_GraphOpen(benchmark::State& state) { runTicks(state, true); }

BENCHMARK(BM_GraphClosed)->Name("ticks/reference")->Iterations(kTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphOpen)->Name("ticks/fast")->Iterations(kTicks)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return runBenchmarksWithRatios(argc, argv);
}
