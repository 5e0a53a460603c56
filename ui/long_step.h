#pragma once
// A step the user waits for: placing many organisms, opening a world, keeping the last session
// before the window closes, going back in the Timeline. The pointer shows at once that the window
// is busy; past a moment a window-modal progress dialog says what is being done and how far it
// has come, with Cancel only while stopping is safe. Pending events run now and then meanwhile,
// so that the window stays drawn, while the busy gate, held for the step, keeps ticks and commands
// waiting.

#include "ui/busy_gate.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

class LongStep {
public:
  /// How long a step runs before its dialog appears.
  static constexpr int kDefaultDelayMs = 500;

  LongStep(QWidget* parent, BusyGate& busy, QString label, int delayMs = kDefaultDelayMs);
  ~LongStep();
  LongStep(const LongStep&) = delete;
  LongStep& operator=(const LongStep&) = delete;

  /// Whether Cancel is offered from now on; off at the start.
  void setCancellable(bool cancellable);
  /// How far the step has come (0 to 1; below 0 when that cannot be told) and, when given, what
  /// it does now (asked only when the dialog is brought up to date). Shows the dialog once the
  /// delay has passed and runs pending events every few hundredths of a second; false once the
  /// user cancelled.
  bool report(double fraction, const std::function<QString()>& label = {});
  /// Says what the step does from now on, at once where the dialog shows; false once cancelled.
  bool say(const QString& label);
  /// Reports an untold progress until `done` holds (a child process writing a file, say).
  void waitUntil(const std::function<bool()>& done, const QString& label = {});
  bool cancelled() const { return cancelled_; }
  /// The dialog, once shown.
  QProgressDialog* dialog() const { return dialog_.get(); }

private:
  void showDialog();
  /// Brings the dialog up to date and runs pending events.
  void update(double fraction);

  QWidget* parent_;
  BusyGate::Guard busy_;
  QString label_;
  int delayMs_;
  QElapsedTimer sinceStart_, sinceEvents_;
  std::unique_ptr<QProgressDialog> dialog_;
  bool cancellable_ = false;
  bool cancelled_ = false;
};
