// The repaint of a window that reaches past the world, where every organism is drawn at each of
// its torus images, against the repaint of the same world at zoom 1 (one stroke per organism).
// The ratio "reference / fast" below 1 says how many times longer the tiled repaint takes.
// Run: build-release/bench/bench_ui_tiled_repaint

#include "bench/ratio_reporter.h"
#include "core/live_list_operations.h"
#include "core/world.h"
#include "ui/form_life.h"
#include "ui/world_view.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {
constexpr int kOrganisms = 20'000;

struct Scene {
  SeededRandom random{777};
  ManualClock clock;
  Simulation sim{random, clock};
  std::unique_ptr<formLife> window;

  Scene() {
    window = std::make_unique<formLife>(sim);
    window->formLoad();
    sim.zoomFactor = 1;
    window->formResize();
    for (int placed = 0; placed < kOrganisms;) {
      const float x = std::floor(draw(sim) * kWorldWidth), y = std::floor(draw(sim) * kWorldHeight);
      LifeCell& cell = cellAt(sim, x, y);
      if (cell.isAlive()) continue;
      cell.alive = 1;
      cell.bodySize = 1 + 3 * draw(sim);
      cell.heading = draw(sim) * 6.2831853f;
      cell.targetX = x + cell.bodySize * std::cos(cell.heading);
      cell.targetY = y + cell.bodySize * std::sin(cell.heading);
      cell.displayColour = int32_t(draw(sim) * 16777215);
      addToLiveList(sim, x, y);
      ++placed;
    }
  }
  void zoom(float factor) {
    sim.zoomFactor = factor;
    window->formResize();
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void repaintAt(benchmark::State& state, float zoom) {
  Scene& s = scene();
  s.zoom(zoom);
  for (auto _ : state) {
    s.window->repaintView();
    benchmark::DoNotOptimize(s.window->picLife->picture().constBits());
  }
  state.counters["organisms"] = s.sim.population;
}

void BM_WholeWorld(benchmark::State& state) { repaintAt(state, 1); }
void BM_TiledHalf(benchmark::State& state) { repaintAt(state, 0.5f); }
void BM_TiledTenth(benchmark::State& state) { repaintAt(state, 0.1f); }

BENCHMARK(BM_WholeWorld)->Name("zoom_0.5/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiledHalf)->Name("zoom_0.5/fast")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeWorld)->Name("zoom_0.1/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiledTenth)->Name("zoom_0.1/fast")->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return runBenchmarksWithRatios(argc, argv);
}
