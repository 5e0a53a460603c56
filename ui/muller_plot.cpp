#include "ui/muller_plot.h"

#include "core/population_history.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMarginTop = 8, kMarginRight = 14;
constexpr int kTickLength = 4;
/// About this many pixels between two labelled times.
constexpr int kPixelsPerTimeLabel = 90;
const QString kEmptyText = QStringLiteral("No species yet: they are known from the first organisms born in this world.");

QColor colourOf(int32_t packed) { return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF); }

/// A step of 1, 2 or 5 times a power of ten, at least `least`.
double niceStep(double least) {
  const double power = std::pow(10.0, std::floor(std::log10(least)));
  for (double factor : {1.0, 2.0, 5.0, 10.0})
    if (factor * power >= least) return factor * power;
  return 10 * power;
}

double minutesOf(uint64_t tick) { return double(tick) * PopulationSample::kSecondsPerTick / 60; }
}  // namespace

MullerPlot::MullerPlot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("mullerPlot"));
  setMinimumSize(240, 160);
}

void MullerPlot::showHistory(const std::vector<Species>& species, const std::vector<SpeciesSample>& samples) {
  layout_ = mullerLayout(species, samples, std::max(plotArea().width(), 1));
  colours_.clear();
  for (const MullerBand& band : layout_.bands)
    colours_.push_back(band.species <= species.size() ? colourOf(species[band.species - 1].colour) : QColor(Qt::gray));
  update();
}

void MullerPlot::setSelectedSpecies(uint32_t species) {
  if (species == selected_) return;
  selected_ = species;
  update();
}

QRect MullerPlot::plotArea() const {
  const QFontMetrics metrics = fontMetrics();
  const int left = metrics.horizontalAdvance(QStringLiteral("100%")) + metrics.height() + 2 * kTickLength + 4;
  const int bottom = 2 * metrics.height() + kTickLength + 4;
  return rect().adjusted(left, kMarginTop, -kMarginRight, -bottom);
}

QPointF MullerPlot::pointOf(uint64_t tick, double share) const { return pointIn(plotArea(), tick, share); }

QPointF MullerPlot::pointIn(const QRect& area, uint64_t tick, double share) const {
  const double y = area.bottom() + 1 - share * area.height();
  const double first = layout_.ticks.empty() ? 0 : double(layout_.ticks.front());
  const double span = layout_.ticks.empty() ? 0 : double(layout_.ticks.back()) - first;
  if (!(span > 0)) return {double(area.left()), y};
  return {area.left() + (double(tick) - first) / span * area.width(), y};
}

std::size_t MullerPlot::columnAt(double x) const {
  const std::vector<uint64_t>& ticks = layout_.ticks;
  if (ticks.size() < 2) return 0;
  const QRect area = plotArea();
  const double tick = double(ticks.front()) + (x - area.left()) / area.width() * (double(ticks.back()) - double(ticks.front()));
  const auto after = std::lower_bound(ticks.begin(), ticks.end(), tick, [](uint64_t t, double v) { return double(t) < v; });
  if (after == ticks.begin()) return 0;
  if (after == ticks.end()) return ticks.size() - 1;
  const auto column = std::size_t(after - ticks.begin());
  return tick - double(ticks[column - 1]) < double(*after) - tick ? column - 1 : column;
}

double MullerPlot::minutesAt(std::size_t column) const { return minutesOf(layout_.ticks[column]); }

uint32_t MullerPlot::speciesAt(QPointF point) const {
  const QRect area = plotArea();
  if (layout_.ticks.empty() || !QRectF(area).adjusted(0, 0, 1, 1).contains(point)) return 0;
  const double share = std::clamp((area.bottom() + 1 - point.y()) / area.height(), 0.0, std::nextafter(1.0, 0.0));
  return speciesAtShare(layout_, columnAt(point.x()), share);
}

QString MullerPlot::tooltipAt(QPointF point) const {
  const uint32_t species = speciesAt(point);
  if (species == 0) return {};
  const std::size_t column = columnAt(point.x());
  // The species' own share: its band less its children's, which lie inside it.
  double own = 0;
  for (const MullerBand& band : layout_.bands) {
    const double width = band.upper[column] - band.lower[column];
    if (band.species == species) own += width;
    else if (band.parent == species) own -= width;
  }
  return QStringLiteral("%1: %2% of the population at %3 min")
      .arg(QString::fromStdString(speciesName(species)))
      .arg(own * 100, 0, 'f', 1)
      .arg(minutesAt(column), 0, 'f', 1);
}

bool MullerPlot::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = tooltipAt(help->pos());
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), text, this);
    return true;
  }
  return QWidget::event(event);
}

void MullerPlot::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && speciesClicked) speciesClicked(speciesAt(event->position()));
}

void MullerPlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = plotArea();
  painter.fillRect(area, palette().base());
  const std::size_t columns = layout_.ticks.size();
  if (columns == 0 || layout_.bands.empty()) {
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, kEmptyText);
    drawAxes(painter);
    return;
  }
  // One column stands for the whole width.
  const auto xOf = [&](std::size_t column, bool rightEnd) {
    return columns == 1 ? double(rightEnd ? area.right() + 1 : area.left()) : pointIn(area, layout_.ticks[column], 0).x();
  };
  const auto yOf = [&](double share) { return area.bottom() + 1 - share * area.height(); };
  QPolygonF outline;
  for (std::size_t b = 0; b < layout_.bands.size(); ++b) {
    const MullerBand& band = layout_.bands[b];
    QPolygonF polygon;
    polygon.reserve(qsizetype(4 * columns));
    bool wide = false;
    for (std::size_t c = 0; c < columns; ++c) {
      wide |= band.upper[c] > band.lower[c];
      polygon << QPointF(xOf(c, false), yOf(band.upper[c]));
      if (columns == 1) polygon << QPointF(xOf(c, true), yOf(band.upper[c]));
    }
    if (!wide) continue;
    for (std::size_t c = columns; c-- > 0;) {
      if (columns == 1) polygon << QPointF(xOf(c, true), yOf(band.lower[c]));
      polygon << QPointF(xOf(c, false), yOf(band.lower[c]));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours_[b]);
    painter.drawPolygon(polygon);
    if (band.species == selected_) outline = polygon;
  }
  if (!outline.isEmpty()) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Text), 2));
    painter.drawPolygon(outline);
  }
  drawAxes(painter);
}

void MullerPlot::drawAxes(QPainter& painter) const {
  const QRect area = plotArea();
  const QFontMetrics metrics = fontMetrics();
  painter.setPen(palette().color(QPalette::Text));
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(area.bottomLeft() + QPoint(0, 1), area.bottomRight() + QPoint(1, 1));
  painter.drawLine(area.topLeft() - QPoint(1, 0), area.bottomLeft() + QPoint(-1, 1));
  for (int percent = 0; percent <= 100; percent += 25) {
    const int y = area.bottom() + 1 - int(std::lround(percent / 100.0 * area.height()));
    painter.drawLine(area.left() - 1 - kTickLength, y, area.left() - 1, y);
    const QString label = QStringLiteral("%1%").arg(percent);
    painter.drawText(QRect(0, y - metrics.height() / 2, area.left() - 2 * kTickLength, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, label);
  }
  painter.save();
  painter.translate(metrics.height() / 2.0 + 1, area.center().y());
  painter.rotate(-90);
  painter.drawText(QRectF(-area.height() / 2.0, -metrics.height() / 2.0, area.height(), metrics.height()),
                   Qt::AlignCenter, QStringLiteral("Share of the population"));
  painter.restore();
  const int labelTop = area.bottom() + 2 + kTickLength;
  painter.drawText(QRect(area.left(), labelTop + metrics.height(), area.width(), metrics.height()), Qt::AlignCenter,
                   QStringLiteral("Simulated time (minutes)"));
  if (layout_.ticks.size() < 2) {
    if (!layout_.ticks.empty())
      painter.drawText(QRect(area.left(), labelTop, area.width(), metrics.height()), Qt::AlignCenter,
                       QString::number(minutesAt(0), 'f', 1));
    return;
  }
  const double first = minutesAt(0), last = minutesAt(layout_.ticks.size() - 1);
  if (!(last > first)) return;
  const double step = niceStep((last - first) * kPixelsPerTimeLabel / std::max(area.width(), 1));
  for (double minute = std::ceil(first / step) * step; minute <= last; minute += step) {
    const double x = area.left() + (minute - first) / (last - first) * area.width();
    painter.drawLine(QPointF(x, area.bottom() + 1), QPointF(x, area.bottom() + 1 + kTickLength));
    const QString label = QString::number(minute, 'g', 8);
    const int half = metrics.horizontalAdvance(label) / 2 + 1;
    painter.drawText(QRect(int(x) - half, labelTop, 2 * half, metrics.height()), Qt::AlignCenter, label);
  }
}
