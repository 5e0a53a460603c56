/*
 * Turns the signed counts of a seeding into texts and a progress share. The sign tells only
 * animals from plants, so amounts are compared and printed by magnitude, and the texts round a
 * fractional request down.
 */
#include "ui/seeding_progress.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kLargestWholeText = 1e15;  ///< beyond it counts are written with an exponent

QString countText(double count) {
  return std::fabs(count) < kLargestWholeText ? QString::number(count, 'f', 0) : QString::number(count, 'g', 6);
}
}  // namespace

QString organismsText(double count) {
  const double n = std::fabs(count);
  return QStringLiteral("%1 %2%3")
      .arg(countText(n), count < 0 ? QStringLiteral("animal") : QStringLiteral("plant"),
           n == 1 ? QString() : QStringLiteral("s"));
}

QString placedText(double placed, double requested) {
  return QStringLiteral("%1 of %2 placed").arg(countText(std::fabs(placed)), countText(std::floor(std::fabs(requested))));
}

QString seedingShortfallText(double placed, double requested, bool cancelled) {
  // Written as a negated "less than" so that a NaN count also gives no text. With 2 placed of 2.7
  // requested nothing is missing, as the floor is 2.
  if (cancelled || !(std::fabs(placed) < std::floor(std::fabs(requested)))) return {};
  return QStringLiteral("No empty place is left in the view: %1.").arg(placedText(placed, requested));
}

double placedFraction(double placed, double requested) {
  const double total = std::fabs(requested);
  return total > 0 && std::isfinite(placed) ? std::clamp(std::fabs(placed) / total, 0.0, 1.0) : 0.0;
}
