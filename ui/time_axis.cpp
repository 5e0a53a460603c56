/*
 * Draws a time axis below a plot: a line, ticks at round numbers of minutes with their labels, and
 * a title. Minutes map linearly onto the area's width. timeAxisHeight has to agree with the layout
 * in drawTimeAxis, which puts one row of labels and one of title under the ticks.
 */
#include "ui/time_axis.h"

#include "core/population_history.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {
constexpr int kTickLength = 4;
/// About this many pixels between two labelled times.
constexpr int kPixelsPerTimeLabel = 90;

/// A step of 1, 2 or 5 times a power of ten, at least `least`.
double niceStep(double least) {
  // The argument must be above 0 for the logarithm. For 30 the power is 10; 10 and 20 are too
  // small, so the step is 50.
  const double power = std::pow(10.0, std::floor(std::log10(least)));
  for (double factor : {1.0, 2.0, 5.0, 10.0})
    if (factor * power >= least) return factor * power;
  // Reached when rounding leaves even ten times the power just below `least`.
  return 10 * power;
}
}  // namespace

double minutesOfTick(uint64_t tick) { return double(tick) * PopulationSample::kSecondsPerTick / 60; }

int timeAxisHeight(const QFontMetrics& metrics) { return 2 * metrics.height() + kTickLength + 4; }

void drawTimeAxis(QPainter& painter, const QRect& area, std::optional<double> first, double last) {
  const QFontMetrics metrics = painter.fontMetrics();
  painter.drawLine(area.bottomLeft() + QPoint(0, 1), area.bottomRight() + QPoint(1, 1));
  const int labelTop = area.bottom() + 2 + kTickLength;
  painter.drawText(QRect(area.left(), labelTop + metrics.height(), area.width(), metrics.height()), Qt::AlignCenter,
                   QStringLiteral("Simulated time (minutes)"));
  if (!first) return;
  // Written as a negation so that a NaN ends here too; past this point the span is above 0 and can
  // be divided by.
  if (!(last > *first)) {
    painter.drawText(QRect(area.left(), labelTop, area.width(), metrics.height()), Qt::AlignCenter,
                     QString::number(*first, 'f', 1));
    return;
  }
  // Ten minutes across 450 pixels need at least 10 * 90 / 450 = 2 minutes a label, so the step is
  // 2.
  const double step = niceStep((last - *first) * kPixelsPerTimeLabel / std::max(area.width(), 1));
  // Starts at the first multiple of the step inside the span: from 3.5 with a step of 2, at 4.
  for (double minute = std::ceil(*first / step) * step; minute <= last; minute += step) {
    const double x = area.left() + (minute - *first) / (last - *first) * area.width();
    painter.drawLine(QPointF(x, area.bottom() + 1), QPointF(x, area.bottom() + 1 + kTickLength));
    const QString label = QString::number(minute, 'g', 8);
    const int half = metrics.horizontalAdvance(label) / 2 + 1;
    painter.drawText(QRect(int(x) - half, labelTop, 2 * half, metrics.height()), Qt::AlignCenter, label);
  }
}
