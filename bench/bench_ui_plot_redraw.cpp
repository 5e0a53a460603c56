// Which plotting library draws the population graph: the redraw of three series of 100,000
// points each (plants, animals, total) into an 800 x 500 image, with the data unchanged and after
// one sample more, as the graph window does at every repaint. Qt Charts is the reference;
// "reference / fast" above 1 says how many times faster QCustomPlot redraws.
// Run: build-release/bench/bench_ui_plot_redraw

#include "bench/ratio_reporter.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include "ui/custom_plot.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {
const int kPoints = sized(100'000, 1'000);
constexpr int kSeries = 3;
const QSize kSize(800, 500);

/// A population-like curve: a slow wave with some noise.
double curve(int series, int i) {
  return 500 + 300 * std::sin(i * 0.0007 + series) + 40 * std::sin(i * 0.37 * (series + 1));
}

struct ChartsScene {
  QChart* chart = new QChart;
  QChartView view{chart};
  QLineSeries* series[kSeries];
  QImage image{kSize, QImage::Format_ARGB32_Premultiplied};
  int points = kPoints;

  ChartsScene() {
    view.resize(kSize);
    for (int s = 0; s < kSeries; ++s) {
      series[s] = new QLineSeries;
      QList<QPointF> data;
      data.reserve(kPoints);
      for (int i = 0; i < kPoints; ++i) data.append(QPointF(i * 0.1, curve(s, i)));
      series[s]->replace(data);
      chart->addSeries(series[s]);
    }
    chart->createDefaultAxes();
  }
  void draw() {
    QPainter painter(&image);
    view.render(&painter);
  }
  void addSample() {
    for (int s = 0; s < kSeries; ++s) series[s]->append(points * 0.1, curve(s, points));
    ++points;
    chart->axes(Qt::Horizontal).first()->setRange(0, points * 0.1);
  }
};

struct CustomPlotScene {
  QCustomPlot plot;
  int points = kPoints;

  CustomPlotScene() {
    plot.resize(kSize);
    for (int s = 0; s < kSeries; ++s) {
      QVector<double> keys(kPoints), values(kPoints);
      for (int i = 0; i < kPoints; ++i) {
        keys[i] = i * 0.1;
        values[i] = curve(s, i);
      }
      plot.addGraph()->setData(keys, values, true);
    }
    plot.rescaleAxes();
  }
  void draw() { benchmark::DoNotOptimize(plot.toPixmap(kSize.width(), kSize.height())); }
  void addSample() {
    for (int s = 0; s < kSeries; ++s) plot.graph(s)->addData(points * 0.1, curve(s, points));
    ++points;
    plot.xAxis->setRange(0, points * 0.1);
  }
};

/// Each scene is made once, when first asked for, and dropped in main(): its widgets must go before
/// the application object does.
template <class Scene> std::unique_ptr<Scene>& sceneSlot() {
  static std::unique_ptr<Scene> s;
  return s;
}

template <class Scene> Scene& scene() {
  std::unique_ptr<Scene>& s = sceneSlot<Scene>();
  if (!s) s = std::make_unique<Scene>();
  return *s;
}

template <class Scene> void BM_Redraw(benchmark::State& state) {
  Scene& s = scene<Scene>();
  for (auto _ : state) s.draw();
}

template <class Scene> void BM_SampleAndRedraw(benchmark::State& state) {
  Scene& s = scene<Scene>();
  for (auto _ : state) {
    s.addSample();
    s.draw();
  }
}

BENCHMARK(BM_Redraw<ChartsScene>)->Name("redraw_3x100k/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw<CustomPlotScene>)->Name("redraw_3x100k/fast")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleAndRedraw<ChartsScene>)->Name("sample_redraw_3x100k/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleAndRedraw<CustomPlotScene>)->Name("sample_redraw_3x100k/fast")->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int status = runBenchmarksWithRatios(argc, argv);
  sceneSlot<ChartsScene>().reset();
  sceneSlot<CustomPlotScene>().reset();
  return status;
}
