#pragma once
// Progress and stop for a long seeding: after a moment a progress dialog shows how far it has
// come and offers Cancel. Short seedings show nothing.

#include <QElapsedTimer>

#include <memory>

class QProgressDialog;
class QWidget;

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
