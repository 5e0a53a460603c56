#include "ui/seeding_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kProgressSteps = 1000;   ///< the bar's resolution; counts may exceed an int
constexpr int kEventIntervalMs = 30;   ///< how often pending events run while seeding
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
  if (cancelled || !(std::fabs(placed) < std::floor(std::fabs(requested)))) return {};
  return QStringLiteral("No empty place is left in the view: %1.").arg(placedText(placed, requested));
}

SeedingProgressWatch::SeedingProgressWatch(QWidget* parent, int delayMs) : parent_(parent), delayMs_(delayMs) {
  sinceStart_.start();
  sinceEvents_.start();
}

SeedingProgressWatch::~SeedingProgressWatch() = default;

bool SeedingProgressWatch::report(double placed, double requested) {
  if (cancelled_) return false;
  if (!dialog_) {
    if (sinceStart_.elapsed() < delayMs_) return true;
    // Window-modal: while it shows, clicks and keys cannot start another command.
    dialog_ = std::make_unique<QProgressDialog>(QStringLiteral("Placing organisms..."), QStringLiteral("Cancel"), 0,
                                                kProgressSteps, parent_);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->show();
  } else if (sinceEvents_.elapsed() < kEventIntervalMs) {
    return true;
  }
  const double total = std::fabs(requested);
  const double fraction = total > 0 && std::isfinite(placed) ? std::clamp(std::fabs(placed) / total, 0.0, 1.0) : 0.0;
  dialog_->setValue(int(fraction * kProgressSteps));
  dialog_->setLabelText(QStringLiteral("Placing organisms: %1").arg(placedText(placed, requested)));
  QCoreApplication::processEvents();
  sinceEvents_.restart();
  cancelled_ = dialog_->wasCanceled();
  return !cancelled_;
}
