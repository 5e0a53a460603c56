// The Phylogeny window's costs with 1,000 and 20,000 species (two in three extinct): laying the
// tree out, and painting the whole tree into a 1,000 x 700 window against a reference that draws
// every line and branch as it comes, with nothing left out.
// Run: build/release/bench/bench_ui_phylogeny --benchmark_repetitions=5

#include "bench/ratio_reporter.h"
#include "core/world.h"
#include "ui/phylogeny_window.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

namespace {
constexpr int kWidth = 1000, kHeight = 700;
constexpr uint64_t kNow = 40'000;

/// A world whose species table holds `n` species founded over 40,000 ticks, each branching from
/// a random older one (a few from none), two in three extinct.
struct Forest {
  SeededRandom random{5};
  ManualClock clock;
  Simulation sim{random, clock};
  std::unique_ptr<PhylogenyWindow> window;

  explicit Forest(int n) {
    std::mt19937 draw(3);
    sim.observation.ticks = kNow;
    for (int i = 1; i <= n; ++i) {
      Species s;
      s.id = uint32_t(i);
      s.parent = i <= 20 ? 0 : uint32_t(std::uniform_int_distribution<int>(1, i - 1)(draw));
      s.bornAtTick = uint64_t(i) * kNow / uint64_t(n + 1);
      if (draw() % 3 != 0) s.extinctAtTick = s.bornAtTick + draw() % (kNow - s.bornAtTick);
      else s.plants = 1 + int32_t(draw() % 50);
      s.peak = s.plants + int32_t(draw() % 100);
      s.colour = int32_t(draw() & 0xFFFFFF);
      sim.lineage.species.all.push_back(s);
    }
    window = std::make_unique<PhylogenyWindow>(sim);
    window->resize(kWidth, kHeight);
    window->refresh();
  }
};

Forest& forest(const benchmark::State& state) {
  static std::map<int64_t, std::unique_ptr<Forest>> forests;
  std::unique_ptr<Forest>& f = forests[state.range(0)];
  if (!f) f = std::make_unique<Forest>(int(state.range(0)));
  return *f;
}

void BM_Layout(benchmark::State& state) {
  Forest& f = forest(state);
  for (auto _ : state) benchmark::DoNotOptimize(phylogenyLayout(f.sim.lineage.species.all, kNow).rows.data());
}

void BM_PaintWindow(benchmark::State& state) {
  Forest& f = forest(state);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) f.window->render(&image);
  if (f.window->layout().rows.size() != f.sim.lineage.species.all.size()) state.SkipWithError("a species has no row");
}

/// Every row's line and branch drawn in its own colour and width, as a plain painter would.
void BM_PaintEveryLine(benchmark::State& state) {
  Forest& f = forest(state);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  const PhylogenyLayout& layout = f.window->layout();
  const QRect area = f.window->plotArea();
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const PhylogenyRow& row : layout.rows) {
      const QPointF start = f.window->pointOf(row.from, layout.rowOf(row.species));
      const QPointF end = f.window->pointOf(row.to, layout.rowOf(row.species));
      const QColor colour = row.extinct ? QColor(150, 150, 150) : QColor::fromRgb(QRgb(row.colour));
      painter.setPen(QPen(colour, std::min(row.thickness, std::max(1.0, area.height() * 0.8 / double(layout.rows.size())))));
      painter.drawLine(start, end);
      if (row.parentRow >= 0) {
        painter.setPen(QPen(colour, 1));
        painter.drawLine(f.window->pointOf(row.from, row.parentRow), start);
      }
    }
  }
}

void speciesCounts(benchmark::internal::Benchmark* b) {
  sizes<1'000, 20'000>(b);
  b->ArgName("species")->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Layout)->Name("phylogeny/layout")->Apply(speciesCounts);
BENCHMARK(BM_PaintEveryLine)->Name("phylogeny_paint/reference")->Apply(speciesCounts);
BENCHMARK(BM_PaintWindow)->Name("phylogeny_paint/fast")->Apply(speciesCounts);
}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return runBenchmarksWithRatios(argc, argv);
}
