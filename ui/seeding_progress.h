#pragma once
// Progress and stop for a long seeding: after a moment a progress dialog shows how far it has
// come and offers Cancel. Short seedings show nothing.

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

/// "1 plant", "25 animals": a signed count of organisms, animals below zero.
QString organismsText(double count);

/// "k of n placed", the counts as whole numbers.
QString placedText(double placed, double requested);

/// What the window says when seeding stopped short of the number asked for with no empty place
/// left; empty when all were placed or the user cancelled.
QString seedingShortfallText(double placed, double requested, bool cancelled);

class SeedingProgressWatch {
public:
  /// `delayMs`: how long seeding runs before the dialog appears.
  SeedingProgressWatch(QWidget* parent, int delayMs);
  ~SeedingProgressWatch();
  SeedingProgressWatch(const SeedingProgressWatch&) = delete;
  SeedingProgressWatch& operator=(const SeedingProgressWatch&) = delete;

  /// The seeding callback: shows progress, runs pending events; false once the user cancelled.
  bool report(double placed, double requested);
  bool cancelled() const { return cancelled_; }

private:
  QWidget* parent_;
  int delayMs_;
  QElapsedTimer sinceStart_, sinceEvents_;
  std::unique_ptr<QProgressDialog> dialog_;
  bool cancelled_ = false;
};
