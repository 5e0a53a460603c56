#include "ui/population_graph.h"

#include "core/population_history.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include "ui/custom_plot.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {
constexpr int kMaxMinutes = 7 * 24 * 60;

struct Line {
  const char* name;
  QColor colour;
};
// Two lines per panel stand out on white; the third is a dark grey so the legend tells them apart.
const Line kCountLines[] = {{"Plants", QColor(40, 160, 60)}, {"Animals", QColor(200, 60, 40)}, {"Total", QColor(60, 60, 60)}};
const Line kRateLines[] = {{"Deaths", QColor(60, 60, 60)}, {"Matings", QColor(200, 60, 160)}, {"Clonings", QColor(40, 110, 200)}};
const Line kTraitLines[] = {{"Plants (mean ± spread)", QColor(40, 160, 60)}, {"Animals (mean ± spread)", QColor(200, 60, 40)}};
/// The first graph of each panel: it sets its panel's value range, the others widen it.
constexpr int kCountGraphs = 0, kRateGraphs = 3, kTraitMeanGraphs = 6, kTraitBandGraphs = 8;

/// The value axis's title, kept beside the axis: a panel too low for it shows none.
constexpr const char* kFullLabel = "fullLabel";
/// Room a tick label needs on a value axis, pixels.
constexpr int kPixelsPerValueTick = 36;

/// A panel in rows `row` and `row + 1` of the plot: its legend in a line above its axes, so
/// that no curve is ever hidden behind it.
QCPAxisRect* addPanel(QCustomPlot* plot, int row, const QString& valueLabel, std::span<const Line> lines) {
  auto* legend = new QCPLegend;
  plot->plotLayout()->addElement(row, 0, legend);
  plot->plotLayout()->setRowStretchFactor(row, 0.001);  // as high as its line, no more
  legend->setLayer(QStringLiteral("legend"));
  legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
  legend->setBorderPen(Qt::NoPen);
  legend->setBrush(Qt::NoBrush);
  legend->setMargins(QMargins(7, 2, 7, 4));  // room for the names' descenders above the axes
  auto* rect = new QCPAxisRect(plot);
  plot->plotLayout()->addElement(row + 1, 0, rect);
  rect->axis(QCPAxis::atLeft)->setProperty(kFullLabel, valueLabel);
  for (const Line& line : lines) {
    QCPGraph* graph = plot->addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    graph->setName(QString::fromUtf8(line.name));
    graph->setPen(QPen(line.colour));  // one pixel wide: far cheaper to draw than wider lines
    legend->addItem(new QCPPlottableLegendItem(legend, graph));
  }
  return rect;
}

/// Mean + spread and mean - spread of each kind, drawn as a pale band around its mean: two
/// graphs without a line, the upper one filled down to the lower.
void addSpreadBands(QCustomPlot* plot, QCPAxisRect* rect) {
  for (const Line& line : kTraitLines) {
    QColor pale = line.colour;
    pale.setAlpha(50);
    QCPGraph* upper = plot->addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    QCPGraph* lower = plot->addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    for (QCPGraph* g : {upper, lower}) g->setPen(Qt::NoPen);
    upper->setBrush(pale);
    upper->setChannelFillGraph(lower);
  }
}

/// A kind's trait at a sample; NaN (a gap in the line) where none of the kind lived.
double traitOrGap(const KindTraits& kind, Trait trait, float TraitSpread::*part) {
  return kind.count > 0 ? double(kind[trait].*part) : std::nan("");
}
}  // namespace

PopulationGraph::PopulationGraph(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("populationGraph"));
  setWindowTitle(QStringLiteral("Population"));
  auto* layout = new QVBoxLayout(this);
  auto* controls = new QHBoxLayout;
  span_ = new QComboBox(this);
  span_->addItems({QStringLiteral("Everything since the start"), QStringLiteral("The last")});
  minutes_ = new QSpinBox(this);
  minutes_->setRange(1, kMaxMinutes);
  minutes_->setValue(10);
  minutes_->setSuffix(QStringLiteral(" minutes"));
  minutes_->setEnabled(false);
  controls->addWidget(new QLabel(QStringLiteral("Show:"), this));
  controls->addWidget(span_);
  controls->addWidget(minutes_);
  controls->addStretch(1);
  trait_ = new QComboBox(this);
  trait_->setObjectName(QStringLiteral("traitChooser"));
  for (const TraitInfo& t : kTraits) trait_->addItem(QString::fromUtf8(t.name.data(), qsizetype(t.name.size())));
  controls->addWidget(new QLabel(QStringLiteral("Traits:"), this));
  controls->addWidget(trait_);
  layout->addLayout(controls);

  plot_ = new QCustomPlot(this);
  plot_->setAutoAddPlottableToLegend(false);  // each panel has a legend of its own
  plot_->plotLayout()->clear();
  counts_ = addPanel(plot_, 0, QStringLiteral("Organisms"), kCountLines);
  rates_ = addPanel(plot_, 2, QStringLiteral("Events per minute"), kRateLines);
  traits_ = addPanel(plot_, 4, QStringLiteral("Traits"), kTraitLines);
  addSpreadBands(plot_, traits_);
  // The panels share the time axis: its title once, under the last, and their times one above the other.
  traits_->axis(QCPAxis::atBottom)->setLabel(QStringLiteral("Simulated time (minutes)"));
  auto* sides = new QCPMarginGroup(plot_);
  for (QCPAxisRect* rect : {counts_, rates_, traits_}) rect->setMarginGroup(QCP::msLeft | QCP::msRight, sides);
  connect(plot_, &QCustomPlot::afterLayout, this, &PopulationGraph::fitValueAxes);
  // All panels show the same stretch of time.
  for (QCPAxisRect* rect : {rates_, traits_})
    connect(counts_->axis(QCPAxis::atBottom), qOverload<const QCPRange&>(&QCPAxis::rangeChanged),
            rect->axis(QCPAxis::atBottom), qOverload<const QCPRange&>(&QCPAxis::setRange));
  layout->addWidget(plot_, 1);

  connect(span_, &QComboBox::currentIndexChanged, this, [this](int index) {
    minutes_->setEnabled(index == 1);
    applyTimeWindow();
  });
  connect(minutes_, &QSpinBox::valueChanged, this, [this] { applyTimeWindow(); });
  connect(trait_, &QComboBox::currentIndexChanged, this, [this] {
    plotTrait();
    applyTimeWindow();
  });
  resize(720, 760);
}

void PopulationGraph::update(const PopulationHistory& history, const TraitHistory& traits) {
  const std::vector<PopulationSample> samples = history.samples();
  const auto n = qsizetype(samples.size());
  QVector<double> minutes(n), plants(n), animals(n), total(n);
  for (qsizetype i = 0; i < n; ++i) {
    const PopulationSample& s = samples[std::size_t(i)];
    minutes[i] = s.seconds() / 60;
    plants[i] = s.plants;
    animals[i] = s.animals;
    total[i] = s.population;
  }
  plot_->graph(0)->setData(minutes, plants, true);
  plot_->graph(1)->setData(minutes, animals, true);
  plot_->graph(2)->setData(minutes, total, true);
  uint64_t PopulationSample::*const totals[] = {&PopulationSample::deaths, &PopulationSample::matings,
                                                &PopulationSample::clonings};
  for (int k = 0; k < 3; ++k) {
    const std::vector<double> rates = eventsPerMinute(samples, totals[k]);
    plot_->graph(3 + k)->setData(minutes, QVector<double>(rates.begin(), rates.end()), true);
  }
  firstMinute_ = n > 0 ? minutes.front() : 0;
  lastMinute_ = std::max(n > 0 ? minutes.back() : 0, branchLastMinute_);
  traitSamples_ = traits.samples();
  plotTrait();
  applyTimeWindow();
}

void PopulationGraph::showBranches(const std::vector<std::vector<PopulationSample>>& curves) {
  if (curves == branchCurves_) return;
  branchCurves_ = curves;
  for (QCPGraph* graph : branchGraphs_) plot_->removeGraph(graph);
  branchGraphs_.clear();
  branchLastMinute_ = 0;
  int32_t PopulationSample::*const counts[] = {&PopulationSample::plants, &PopulationSample::animals,
                                               &PopulationSample::population};
  for (const std::vector<PopulationSample>& curve : curves) {
    QVector<double> minutes;
    for (const PopulationSample& s : curve) minutes.push_back(s.seconds() / 60);
    if (!minutes.isEmpty()) branchLastMinute_ = std::max(branchLastMinute_, minutes.back());
    for (int k = 0; k < 3; ++k) {
      QVector<double> values;
      for (const PopulationSample& s : curve) values.push_back(s.*counts[k]);
      QCPGraph* graph = plot_->addGraph(counts_->axis(QCPAxis::atBottom), counts_->axis(QCPAxis::atLeft));
      graph->setPen(QPen(kCountLines[k].colour, 1, Qt::DashLine));
      graph->setData(minutes, values, true);
      branchGraphs_.push_back(graph);
    }
  }
}

// A low window (640 x 360) leaves each panel a few dozen pixels: titles that do not fit go, and
// the value axes take fewer ticks, so that nothing is drawn over anything else.
void PopulationGraph::fitValueAxes() {
  bool changed = false;
  for (QCPAxisRect* rect : {counts_, rates_, traits_}) {
    QCPAxis* axis = rect->axis(QCPAxis::atLeft);
    const QString full = axis->property(kFullLabel).toString();
    const QString label = QFontMetrics(axis->labelFont()).horizontalAdvance(full) <= rect->height() ? full : QString();
    const int ticks = std::clamp(rect->height() / kPixelsPerValueTick, 1, 5);
    changed = changed || label != axis->label() || ticks != axis->ticker()->tickCount();
    axis->setLabel(label);
    axis->ticker()->setTickCount(ticks);
  }
  if (changed) plot_->replot(QCustomPlot::rpQueuedReplot);
}

void PopulationGraph::plotTrait() {
  const Trait trait = shownTrait();
  traits_->axis(QCPAxis::atLeft)->setProperty(kFullLabel, trait_->currentText());
  fitValueAxes();
  const auto n = qsizetype(traitSamples_.size());
  for (int k = 0; k < 2; ++k) {
    QVector<double> minutes(n), mean(n), upper(n), lower(n);
    for (qsizetype i = 0; i < n; ++i) {
      const TraitSample& s = traitSamples_[std::size_t(i)];
      const KindTraits& kind = k == 0 ? s.plants : s.animals;
      minutes[i] = double(s.tick) * PopulationSample::kSecondsPerTick / 60;
      mean[i] = traitOrGap(kind, trait, &TraitSpread::mean);
      const double spread = traitOrGap(kind, trait, &TraitSpread::spread);
      upper[i] = mean[i] + spread;
      lower[i] = mean[i] - spread;
    }
    plot_->graph(kTraitMeanGraphs + k)->setData(minutes, mean, true);
    plot_->graph(kTraitBandGraphs + 2 * k)->setData(minutes, upper, true);
    plot_->graph(kTraitBandGraphs + 2 * k + 1)->setData(minutes, lower, true);
  }
}

void PopulationGraph::showTrait(Trait trait) { trait_->setCurrentIndex(int(trait)); }

Trait PopulationGraph::shownTrait() const { return kTraits[std::size_t(std::max(0, trait_->currentIndex()))].trait; }

void PopulationGraph::showLastMinutes(int minutes) {
  if (minutes > 0) minutes_->setValue(std::min(minutes, kMaxMinutes));
  span_->setCurrentIndex(minutes > 0 ? 1 : 0);
  applyTimeWindow();
}

int PopulationGraph::shownMinutes() const { return span_->currentIndex() == 1 ? minutes_->value() : 0; }

void PopulationGraph::applyTimeWindow() {
  const int minutes = shownMinutes();
  const double from = minutes > 0 ? std::max(firstMinute_, lastMinute_ - minutes) : firstMinute_;
  const double to = std::max(lastMinute_, from + (minutes > 0 ? minutes : 1.0 / 6));
  counts_->axis(QCPAxis::atBottom)->setRange(from, to);
  for (int g = 0; g < plot_->graphCount(); ++g) {
    const bool first = g == kCountGraphs || g == kRateGraphs || g == kTraitMeanGraphs;
    plot_->graph(g)->rescaleValueAxis(!first, true);
  }
  for (QCPAxisRect* rect : {counts_, rates_, traits_}) {
    QCPAxis* values = rect->axis(QCPAxis::atLeft);
    values->setRange(std::min(0.0, values->range().lower), std::max(values->range().upper * 1.05, 1.0));
  }
  plot_->replot(QCustomPlot::rpQueuedReplot);
}
