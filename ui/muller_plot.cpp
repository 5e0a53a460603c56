/*
 * Draws species' shares of the population over time as nested coloured bands and answers the
 * pointer with tooltips and clicks. New history or a newly chosen species without a band goes
 * through mullerLayout, whose result is kept with colours and label places that share its band
 * index. Painting, hit testing and tooltips read that stored layout, so they agree on the same
 * columns and edges. Positions come from one plot rectangle, worked out afresh from the widget's
 * size and font, with shares running upwards from its bottom edge.
 */
#include "ui/muller_plot.h"

#include "ui/pointed_tooltip.h"
#include "ui/time_axis.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {
// The 100% label is centred on the area's top edge, so its upper half reaches into the top margin.
constexpr int kMarginTop = 8, kMarginRight = 14;
/// The names beside the plot's right edge are at most this long ("Bababa": ids below 343,000).
const QString kLongestName = QStringLiteral("Wuwuwu");
// Also the unit of the gaps around the percentages and the names, so plotArea must reserve room
// for whatever drawAxes and drawLabels place with it.
constexpr int kTickLength = 4;
/// The most species with a band of their own: a world of thousands of species shows its largest,
/// each smaller one inside its nearest such ancestor's band (or the band of the others), so that
/// every band drawn is wide enough to see, point at and name.
constexpr std::size_t kMostBands = 12;
/// The seam between two bands, which often share a colour (their founders' display colours).
const QColor kSeamColour(255, 255, 255, 190);
const QColor kOtherColour(200, 200, 200);
const QString kEmptyText = QStringLiteral("No species yet: they are known from the first organisms born in this world.");

// Red sits in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
QColor colourOf(int32_t packed) { return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF); }

}  // namespace

MullerPlot::MullerPlot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("mullerPlot"));
  setMinimumSize(240, 160);
}

// Keeps pointers, not copies: both vectors must stay alive while the plot holds them, because a
// later change of selection lays out from them again.
void MullerPlot::showHistory(const std::vector<Species>& species, const std::vector<SpeciesSample>& samples) {
  species_ = &species;
  samples_ = &samples;
  layOut();
}

// Does nothing until showHistory has given a history. Colours and labels are rebuilt together with
// the bands, since painting looks all three up by the same index.
void MullerPlot::layOut() {
  if (!species_ || !samples_) return;
  const std::vector<Species>& species = *species_;
  // Asks for at most one column per pixel of width, and at least one. The selected species is
  // passed as the one to keep, so it has a band even when it is not among the largest.
  layout_ = mullerLayout(species, *samples_, std::max(plotArea().width(), 1), kMostBands, selected_);
  colours_.clear();
  for (const MullerBand& band : layout_.bands)
    colours_.push_back(band.species <= species.size() ? colourOf(species[band.species - 1].colour)
                       : band.species == kOtherSpecies ? kOtherColour
                                                       : QColor(Qt::gray));
  placeLabels();
  update();
}

// Finds two places for each band's name: the column where its own part is tallest, and the middle
// of its own part in the last column. The latter is set only when the band still has members of
// its own there, which is how drawLabels tells the living from the died out.
void MullerPlot::placeLabels() {
  labels_.assign(layout_.bands.size(), {});
  const std::size_t columns = layout_.ticks.size();
  for (std::size_t b = 0; b < layout_.bands.size(); ++b) {
    const MullerBand& band = layout_.bands[b];
    Label& label = labels_[b];
    for (std::size_t c = 0; c < columns; ++c) {
      // The widest stretch of the band's own part here: between its children's bands.
      std::vector<std::pair<double, double>> children;
      // A child with equal edges has nobody living in this column and must not split the parent's
      // part in two.
      for (const MullerBand& child : layout_.bands)
        if (child.parent == band.species && child.upper[c] > child.lower[c]) children.emplace_back(child.lower[c], child.upper[c]);
      std::sort(children.begin(), children.end());
      double from = band.lower[c], widest = 0, middle = 0;
      // Walks the gaps below, between and above the children. A band from 0.2 to 0.8 with a child
      // from 0.3 to 0.5 has gaps of 0.1 and 0.3, so the widest is 0.3 with its middle at 0.65.
      for (std::size_t k = 0; k <= children.size(); ++k) {
        const double to = k < children.size() ? children[k].first : band.upper[c];
        if (to - from > widest) widest = to - from, middle = (from + to) / 2;
        if (k < children.size()) from = std::max(from, children[k].second);
      }
      // Strictly greater, so the earliest of equally tall columns is kept.
      if (widest > label.height) label.column = c, label.middle = middle, label.height = widest;
      if (c + 1 == columns && widest > 0) label.endMiddle = middle;
    }
  }
}

// The new selection is stored before laying out, because layOut hands it on as the species to
// keep. When the species already has a band a repaint is enough, and a small species selected
// earlier keeps its band until the next layout.
void MullerPlot::setSelectedSpecies(uint32_t species) {
  if (species == selected_) return;
  selected_ = species;
  const bool hasBand = std::any_of(layout_.bands.begin(), layout_.bands.end(),
                                   [species](const MullerBand& band) { return band.species == species; });
  if (species != 0 && !hasBand) layOut();  // a small species chosen gets a band of its own
  update();
}

// On the left there is room for the percentages, the upright axis title and the ticks; on the
// right for the longest name and the line leading to it.
QRect MullerPlot::plotArea() const {
  const QFontMetrics metrics = fontMetrics();
  const int left = metrics.horizontalAdvance(QStringLiteral("100%")) + metrics.height() + 2 * kTickLength + 4;
  const int bottom = timeAxisHeight(metrics);
  const int right = metrics.horizontalAdvance(kLongestName) + 3 * kTickLength + kMarginRight;
  return rect().adjusted(left, kMarginTop, -right, -bottom);
}

QPointF MullerPlot::pointOf(uint64_t tick, double share) const { return pointIn(plotArea(), tick, share); }

// QRect's bottom() is the last pixel row inside, hence the 1 added: with a top of 8 and a height
// of 200, share 0 lies at 208, 0.25 at 158 and 1 at 8. With no time between first and last sample,
// every tick falls on the left edge.
QPointF MullerPlot::pointIn(const QRect& area, uint64_t tick, double share) const {
  const double y = area.bottom() + 1 - share * area.height();
  const double first = layout_.ticks.empty() ? 0 : double(layout_.ticks.front());
  const double span = layout_.ticks.empty() ? 0 : double(layout_.ticks.back()) - first;
  if (!(span > 0)) return {double(area.left()), y};
  return {area.left() + (double(tick) - first) / span * area.width(), y};
}

// The column nearest in time, as samples need not be evenly spaced. With ticks 0, 100 and 300, a
// point at tick 150 gives column 1, and one at 200, just halfway, goes to the later column 2. It
// also returns 0 for an empty layout, so callers check for that first.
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

double MullerPlot::minutesAt(std::size_t column) const { return minutesOfTick(layout_.ticks[column]); }

// The band of the others stands for no single species, so it counts as none here; tooltips use
// bandAt to describe it.
uint32_t MullerPlot::speciesAt(QPointF point) const {
  const uint32_t band = bandAt(point);
  return band == kOtherSpecies ? 0 : band;
}

uint32_t MullerPlot::bandAt(QPointF point) const {
  const QRect area = plotArea();
  if (layout_.ticks.empty() || !QRectF(area).adjusted(0, 0, 1, 1).contains(point)) return 0;
  // A band holds its lower edge but not its upper one, so a share of exactly 1 would fall in no
  // band. The clamp takes the top edge just below 1, and the extra pixel accepted under the area
  // to 0.
  const double share = std::clamp((area.bottom() + 1 - point.y()) / area.height(), 0.0, std::nextafter(1.0, 0.0));
  return speciesAtShare(layout_, columnAt(point.x()), share);
}

QString MullerPlot::tooltipAt(QPointF point) const {
  const uint32_t species = bandAt(point);
  if (species == 0) return {};
  const std::size_t column = columnAt(point.x());
  // The species' own share: its band less its children's, which lie inside it.
  double own = 0;
  uint32_t merged = 0;
  // Only direct children are subtracted, since grandchildren already lie inside them. A band of
  // 0.6 with a child of 0.2 leaves 0.4, shown as 40.0%.
  for (const MullerBand& band : layout_.bands) {
    const double width = band.upper[column] - band.lower[column];
    if (band.species == species) own += width, merged = band.merged;
    else if (band.parent == species) own -= width;
  }
  const QString name = species == kOtherSpecies ? QStringLiteral("%1 smaller species").arg(merged)
                       : merged == 0 ? QString::fromStdString(speciesName(species))
                                     : QStringLiteral("%1 and %2 smaller descendant species")
                                           .arg(QString::fromStdString(speciesName(species)))
                                           .arg(merged);
  return QStringLiteral("%1: %2% of the population at %3 min").arg(name).arg(own * 100, 0, 'f', 1).arg(minutesAt(column), 0, 'f', 1);
}

bool MullerPlot::event(QEvent* event) {
  return showPointedTooltip(*this, event, [this](QPointF point) { return tooltipAt(point); }) || QWidget::event(event);
}

void MullerPlot::mousePressEvent(QMouseEvent* event) {
  // The callback is optional; it receives 0 for a click outside the bands or on the others.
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
    // A single sample has no width in time, so its column is stretched from the left edge to the
    // right.
    return columns == 1 ? double(rightEnd ? area.right() + 1 : area.left()) : pointIn(area, layout_.ticks[column], 0).x();
  };
  const auto yOf = [&](double share) { return area.bottom() + 1 - share * area.height(); };
  QPolygonF outline;
  // Bands come parent first, so each child is painted over its part of its parent. The polygon
  // follows the upper edge rightwards and the lower edge back.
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
    // A band with no height in any column would still leave a seam line.
    if (!wide) continue;
    for (std::size_t c = columns; c-- > 0;) {
      if (columns == 1) polygon << QPointF(xOf(c, true), yOf(band.lower[c]));
      polygon << QPointF(xOf(c, false), yOf(band.lower[c]));
    }
    painter.setPen(QPen(kSeamColour, 1));
    painter.setBrush(colours_[b]);
    painter.drawPolygon(polygon);
    if (band.species == selected_) outline = polygon;
  }
  drawLabels(painter, area);
  // Drawn after all the bands, or the selected species' descendants would cover parts of its
  // outline.
  if (!outline.isEmpty()) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Text), 2));
    painter.drawPolygon(outline);
  }
  drawAxes(painter);
}

// A band living now is named beside the plot's right edge, level with its own part (names pushed
// apart where bands lie closer than a line of text); one that died out is named inside, where it
// was widest, when it was ever tall enough.
void MullerPlot::drawLabels(QPainter& painter, const QRect& area) const {
  const QFontMetrics metrics = fontMetrics();
  // bandY stays at the band's true level, while y is moved to keep the names apart.
  struct Beside {
    double bandY, y;
    QString name;
  };
  std::vector<Beside> beside;
  for (std::size_t b = 0; b < layout_.bands.size() && b < labels_.size(); ++b) {
    const Label& label = labels_[b];
    const uint32_t species = layout_.bands[b].species;
    const QString name = species == kOtherSpecies ? QStringLiteral("others") : QString::fromStdString(speciesName(species));
    if (label.endMiddle >= 0) {
      const double y = pointIn(area, layout_.ticks.back(), label.endMiddle).y();
      beside.push_back({y, y, name});
      continue;
    }
    // A name taller than the band's own part at its best would spill over its neighbours.
    if (label.height * area.height() < metrics.height() || species == kOtherSpecies) continue;
    const int width = metrics.horizontalAdvance(name) + 4;
    const QPointF at = pointIn(area, layout_.ticks[label.column], label.middle);
    const double left = std::clamp(at.x() - width / 2.0, double(area.left()), double(area.right() + 1 - width));
    painter.setPen(colours_[b].lightnessF() > 0.55 ? Qt::black : Qt::white);
    painter.drawText(QRectF(left, at.y() - metrics.height() / 2.0, width, metrics.height()), Qt::AlignCenter, name);
  }
  std::sort(beside.begin(), beside.end(), [](const Beside& a, const Beside& b) { return a.bandY < b.bandY; });
  const double line = metrics.height();
  // The first pass pushes names down until they are a line apart, the second pushes them up from
  // the bottom edge. With lines of 15 and the edge at 200, bands at 180, 185 and 190 give 180, 195
  // and 210, then 162.5, 177.5 and 192.5.
  for (std::size_t k = 1; k < beside.size(); ++k) beside[k].y = std::max(beside[k].y, beside[k - 1].y + line);
  double lowest = area.bottom() + 1 - line / 2;
  for (std::size_t k = beside.size(); k-- > 0;) {
    beside[k].y = std::min(beside[k].y, lowest);
    lowest = beside[k].y - line;
  }
  painter.setPen(palette().color(QPalette::Text));
  const double edge = area.right() + 1, textLeft = edge + 2 * kTickLength;
  for (const Beside& label : beside) {
    // Slants from the band's level to the name's, so a name that was moved still points at its
    // band.
    painter.drawLine(QPointF(edge, label.bandY), QPointF(textLeft - 2, label.y));
    painter.drawText(QRectF(textLeft, label.y - line / 2, width() - textLeft, line), Qt::AlignLeft | Qt::AlignVCenter,
                     label.name);
  }
}

void MullerPlot::drawAxes(QPainter& painter) const {
  const QRect area = plotArea();
  const QFontMetrics metrics = fontMetrics();
  painter.setPen(palette().color(QPalette::Text));
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(area.topLeft() - QPoint(1, 0), area.bottomLeft() + QPoint(-1, 1));
  for (int percent = 0; percent <= 100; percent += 25) {
    const int y = area.bottom() + 1 - int(std::lround(percent / 100.0 * area.height()));
    painter.drawLine(area.left() - 1 - kTickLength, y, area.left() - 1, y);
    const QString label = QStringLiteral("%1%").arg(percent);
    painter.drawText(QRect(0, y - metrics.height() / 2, area.left() - 2 * kTickLength, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, label);
  }
  // The origin moves to the title's centre before the turn, so the text is centred on it and reads
  // upwards; restoring puts the time axis back in widget coordinates.
  painter.save();
  painter.translate(metrics.height() / 2.0 + 1, area.center().y());
  painter.rotate(-90);
  painter.drawText(QRectF(-area.height() / 2.0, -metrics.height() / 2.0, area.height(), metrics.height()),
                   Qt::AlignCenter, QStringLiteral("Share of the population"));
  painter.restore();
  // minutesAt reads the tick of an existing column, so an empty layout draws the axis without
  // times.
  if (layout_.ticks.empty()) drawTimeAxis(painter, area, std::nullopt, 0);
  else drawTimeAxis(painter, area, minutesAt(0), minutesAt(layout_.ticks.size() - 1));
}
