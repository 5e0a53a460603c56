// The Species window's costs: the Muller plot's layout and painting from 1,000 and 20,000 samples
// of 40 species into 800 columns; its layout of 800 samples of thousands of species with a band
// for each against bands for the largest twelve only; and the world view's repaint with strokes
// in their species' colour against their display colour, at 1,000 and 20,000 organisms.
// Run: build/release/bench/bench_ui_species --benchmark_repetitions=5

#include "bench/ratio_reporter.h"
#include "core/lineage.h"
#include "core/world.h"
#include "organisms/seeding.h"
#include "ui/form_life.h"
#include "ui/muller_plot.h"
#include "ui/view_menu.h"
#include "ui/world_view.h"

#include <QAction>
#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

namespace {
constexpr int kSpecies = 40;
constexpr int kPlotWidth = 800, kPlotHeight = 400;

/// `n` species, the first `roots` founded without a parent, each later one branching from a random
/// older one; `coloured` gives each a random colour too.
std::vector<Species> randomTree(int n, int roots, std::mt19937& random, bool coloured) {
  std::vector<Species> species;
  for (int i = 1; i <= n; ++i) {
    Species s;
    s.id = uint32_t(i);
    s.parent = i <= roots ? 0 : uint32_t(std::uniform_int_distribution<int>(1, i - 1)(random));
    if (coloured) s.colour = int32_t(random() & 0xFFFFFF);
    species.push_back(s);
  }
  return species;
}

/// A species tree of kSpecies and `n` samples in which each species lives for a stretch of them.
struct History {
  std::vector<Species> species;
  std::vector<SpeciesSample> samples;

  explicit History(int n) {
    std::mt19937 random(7);
    species = randomTree(kSpecies, 1, random, true);
    for (int t = 0; t < n; ++t) {
      SpeciesSample sample{uint64_t(t) * 10, {}};
      for (int i = 1; i <= kSpecies; ++i) {
        const int born = (i - 1) * n / kSpecies, dies = born + n / 3 + n / kSpecies;
        if (t >= born && t < dies) sample.shares.push_back({uint32_t(i), 10 + (t + i) % 90, (t * i) % 7});
      }
      samples.push_back(std::move(sample));
    }
  }
};

const History& history(const benchmark::State& state) {
  static std::map<int64_t, std::unique_ptr<History>> histories;
  std::unique_ptr<History>& h = histories[state.range(0)];
  if (!h) h = std::make_unique<History>(int(state.range(0)));
  return *h;
}

void BM_MullerLayout(benchmark::State& state) {
  const History& h = history(state);
  for (auto _ : state) benchmark::DoNotOptimize(mullerLayout(h.species, h.samples, kPlotWidth).bands.data());
}

void BM_MullerPlotRedraw(benchmark::State& state) {
  const History& h = history(state);
  MullerPlot plot;
  plot.resize(kPlotWidth, kPlotHeight);
  QImage image(plot.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    plot.showHistory(h.species, h.samples);
    plot.render(&image);
  }
  if (plot.layout().bands.empty() || plot.layout().bands.size() > std::size_t(kSpecies))
    state.SkipWithError("the plot laid out no band, or more than there are species");
}

/// `n` species, each branching from a random older one, of which about half live at each of 800
/// samples, as in a world of thousands of species.
struct Crowd {
  std::vector<Species> species;
  std::vector<SpeciesSample> samples;

  explicit Crowd(int n) {
    std::mt19937 random(9);
    species = randomTree(n, 10, random, false);
    for (int t = 0; t < kPlotWidth; ++t) {
      SpeciesSample sample{uint64_t(t) * 50, {}};
      for (int i = 1; i <= n; ++i)
        if ((i + t) % 2 == 0 || i <= 10) sample.shares.push_back({uint32_t(i), 1 + int32_t(random() % (i <= 10 ? 400 : 5)), 0});
      samples.push_back(std::move(sample));
    }
  }
};

void crowdLayout(benchmark::State& state, std::size_t mostBands) {
  static std::map<int64_t, std::unique_ptr<Crowd>> crowds;
  std::unique_ptr<Crowd>& c = crowds[state.range(0)];
  if (!c) c = std::make_unique<Crowd>(int(state.range(0)));
  std::size_t bands = 0;
  for (auto _ : state) bands = mullerLayout(c->species, c->samples, kPlotWidth, mostBands).bands.size();
  state.counters["bands"] = double(bands);
}

void BM_MullerEveryBand(benchmark::State& state) { crowdLayout(state, 0); }
void BM_MullerTwelveBands(benchmark::State& state) { crowdLayout(state, 12); }

/// A seeded world in the window, its organisms with ids and species.
struct Scene {
  SeededRandom random{12345};
  ManualClock clock;
  Simulation sim{random, clock};
  std::unique_ptr<formLife> window;

  explicit Scene(int organisms) {
    window = std::make_unique<formLife>(sim);
    window->formLoad();
    window->formResize();
    seedOrganisms(sim, organisms);
  }
};

Scene& scene(const benchmark::State& state) {
  static std::map<int64_t, std::unique_ptr<Scene>> scenes;
  std::unique_ptr<Scene>& s = scenes[state.range(0)];
  if (!s) s = std::make_unique<Scene>(int(state.range(0)));
  return *s;
}

void repaint(benchmark::State& state, bool bySpecies) {
  Scene& s = scene(state);
  s.window->viewMenu->colourBySpeciesItem->setChecked(bySpecies);
  for (auto _ : state) {
    s.window->repaintView();
    benchmark::DoNotOptimize(s.window->picLife->picture().constBits());
  }
  if (s.sim.lineage.species.all.empty()) state.SkipWithError("the organisms have no species");
  state.counters["organisms"] = s.sim.population;
}

void BM_RepaintInDisplayColour(benchmark::State& state) { repaint(state, false); }
void BM_RepaintInSpeciesColour(benchmark::State& state) { repaint(state, true); }

void sampleCounts(benchmark::internal::Benchmark* b) {
  sizes<1'000, 20'000>(b);
  b->ArgName("samples")->Unit(benchmark::kMillisecond);
}
void organismCounts(benchmark::internal::Benchmark* b) {
  sizes<1'000, 20'000>(b);
  b->ArgName("organisms")->Unit(benchmark::kMillisecond);
}

void crowdSizes(benchmark::internal::Benchmark* b) {
  sizes<500, 4'000>(b);
  b->ArgName("species")->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_MullerLayout)->Name("muller/layout")->Apply(sampleCounts);
BENCHMARK(BM_MullerPlotRedraw)->Name("muller/layout_and_paint")->Apply(sampleCounts);
BENCHMARK(BM_MullerEveryBand)->Name("muller_crowd/reference")->Apply(crowdSizes);
BENCHMARK(BM_MullerTwelveBands)->Name("muller_crowd/fast")->Apply(crowdSizes);
BENCHMARK(BM_RepaintInDisplayColour)->Name("repaint/display_colour")->Apply(organismCounts);
BENCHMARK(BM_RepaintInSpeciesColour)->Name("repaint/species_colour")->Apply(organismCounts);
}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return runBenchmarksWithRatios(argc, argv);
}
