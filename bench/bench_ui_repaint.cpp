// The scheduler's repaint of a crowded world view (clear, list walk, one stroke per organism),
// against a straightforward QPainter reference: one point and one line per organism, the pen set
// for each; at 1,000, 20,000 and 100,000 organisms. The walk alone and the strokes alone show
// where the time goes.
// Run: build/release/bench/bench_ui_repaint --benchmark_repetitions=5

#include "bench/ratio_reporter.h"
#include "core/live_list_operations.h"
#include "core/repaint.h"
#include "core/world.h"
#include "ui/form_life.h"
#include "ui/image_target.h"
#include "ui/view_painter.h"
#include "ui/world_view.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {
struct Scene {
  SeededRandom random{12345};
  ManualClock clock;
  Simulation sim{random, clock};
  std::unique_ptr<formLife> window;

  explicit Scene(int organisms) {
    window = std::make_unique<formLife>(sim);
    window->formLoad();
    window->formResize();
    // Organisms of mixed sizes over the active window, each with its target point a body ahead.
    int placed = 0;
    while (placed < organisms) {
      const float x = std::floor(sim.viewMinX + draw(sim) * sim.viewWidth);
      const float y = std::floor(sim.viewMinY + draw(sim) * sim.viewHeight);
      LifeCell& cell = cellAt(sim, x, y);
      if (cell.isAlive() || !insideActiveWindow(sim, x, y)) continue;
      const float r = draw(sim);
      cell.alive = 1;
      cell.bodySize = 1 + 6 * r * r * r;  // mostly small, a few large
      cell.motility = draw(sim) < 0.3f ? 0.1f : 0;
      cell.heading = draw(sim) * 6.2831853f;
      cell.targetX = x + cell.bodySize * std::cos(cell.heading);
      cell.targetY = y + cell.bodySize * std::sin(cell.heading);
      cell.displayColour = int32_t(draw(sim) * 16777215);
      addToLiveList(sim, x, y);
      ++placed;
    }
  }
};

/// One scene per number of organisms, built when first asked for.
Scene& scene(const benchmark::State& state) {
  static std::map<int64_t, std::unique_ptr<Scene>> scenes;
  std::unique_ptr<Scene>& s = scenes[state.range(0)];
  if (!s) s = std::make_unique<Scene>(int(state.range(0)));
  return *s;
}

void BM_RepaintView(benchmark::State& state) {
  Scene& s = scene(state);
  for (auto _ : state) {
    s.window->repaintView();
    benchmark::DoNotOptimize(s.window->picLife->picture().constBits());
  }
  if (s.sim.population != state.range(0)) state.SkipWithError("the repaint did not reach every organism");
  state.counters["organisms"] = s.sim.population;
}

void BM_QPainterReference(benchmark::State& state) {
  Scene& s = scene(state);
  formLife& w = *s.window;
  for (auto _ : state) {
    w.picLife->clear();
    QPainter painter(&w.picLife->picture());
    repaintWalk(s.sim, [&](float x, float y, const Sketch&) {
      const LifeCell& cell = cellAt(s.sim, x, y);
      if (!cell.isAlive()) return;
      const double width = std::max(1.0, double(s.sim.zoomFactor) * cell.bodySize);
      const int32_t c = cell.displayColour;
      QPen pen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
      pen.setWidth(int(std::nearbyint(width)));
      pen.setCapStyle(Qt::RoundCap);
      painter.setPen(pen);
      const QPointF from((cell.targetX - s.sim.viewMinX) * w.viewPainter().drawingScale().pixelsPerCellX, (cell.targetY - s.sim.viewMinY) * w.viewPainter().drawingScale().pixelsPerCellY);
      painter.drawPoint(from);
      painter.drawLine(from, QPointF((x - s.sim.viewMinX) * w.viewPainter().drawingScale().pixelsPerCellX, (y - s.sim.viewMinY) * w.viewPainter().drawingScale().pixelsPerCellY));
    });
    painter.end();
    benchmark::DoNotOptimize(w.picLife->picture().constBits());
  }
}

// The list walk alone (what the headless runner does): the part of the repaint that is not drawing.
void BM_WalkOnly(benchmark::State& state) {
  Scene& s = scene(state);
  for (auto _ : state) repaintWalk(s.sim, {});
  if (s.sim.population != state.range(0)) state.SkipWithError("the walk did not reach every organism");
}

// The strokes alone, their pixel coordinates worked out beforehand: the part that is drawing.
void BM_StrokesOnly(benchmark::State& state) {
  Scene& s = scene(state);
  formLife& w = *s.window;
  std::vector<Stroke> strokes;
  repaintWalk(s.sim, [&](float x, float y, const Sketch&) {
    const LifeCell& cell = cellAt(s.sim, x, y);
    const int width = int(std::nearbyint(std::max(1.0, double(s.sim.zoomFactor) * cell.bodySize)));
    strokes.push_back({float((cell.targetX - s.sim.viewMinX) * w.viewPainter().drawingScale().pixelsPerCellX),
                       float((cell.targetY - s.sim.viewMinY) * w.viewPainter().drawingScale().pixelsPerCellY),
                       float((x - s.sim.viewMinX) * w.viewPainter().drawingScale().pixelsPerCellX), float((y - s.sim.viewMinY) * w.viewPainter().drawingScale().pixelsPerCellY),
                       width, QRgb(cell.displayColour)});
  });
  if (int64_t(strokes.size()) != state.range(0)) return state.SkipWithError("the walk did not reach every organism");
  const StrokeTarget target = strokeTargetOf(w.picLife->picture());
  StrokeRaster raster;
  for (auto _ : state)
    for (const Stroke& k : strokes) raster.draw(target, k);
}

void organismCounts(benchmark::internal::Benchmark* b) {
  sizes<1'000, 20'000, 100'000>(b);
  b->ArgName("organisms")->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_RepaintView)->Name("repaint/fast")->Apply(organismCounts);
BENCHMARK(BM_QPainterReference)->Name("repaint/reference")->Apply(organismCounts);
BENCHMARK(BM_WalkOnly)->Name("repaint_part/walk")->Apply(organismCounts);
BENCHMARK(BM_StrokesOnly)->Name("repaint_part/strokes")->Apply(organismCounts);
}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return runBenchmarksWithRatios(argc, argv);
}
