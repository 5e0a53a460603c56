/*
 * Drives a progress dialog from calls that the long command itself makes. There is no background
 * work: report(), say() and waitUntil() lead to update(), which moves the bar, runs pending events
 * and notes a cancel. The command must therefore call in often, and stop by itself when it is told
 * false.
 */
#include "ui/long_step.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {
constexpr int kProgressSteps = 1000;  ///< the bar's resolution
constexpr int kEventIntervalMs = 30;  ///< how often pending events run during a step
/// How long waitUntil() sleeps between two looks.
constexpr std::chrono::milliseconds kWaitPoll{5};
}  // namespace

LongStep::LongStep(QWidget* parent, BusyGate& busy, QString label, int delayMs)
    : parent_(parent), busy_(busy.enter(BusyGate::Work::LongCommand)), label_(std::move(label)), delayMs_(delayMs) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  sinceStart_.start();
  sinceEvents_.start();
}

LongStep::~LongStep() {
  // The dialog goes first and the pointer is restored next; the busy guard, a member, is released
  // only after this body.
  dialog_.reset();
  QApplication::restoreOverrideCursor();
}

void LongStep::setCancellable(bool cancellable) {
  cancellable_ = cancellable;
  if (dialog_) dialog_->setCancelButtonText(cancellable ? QStringLiteral("Cancel") : QString());
}

void LongStep::showDialog() {
  // Window-modal: while it shows, clicks and keys cannot start another command.
  dialog_ = std::make_unique<QProgressDialog>(label_, cancellable_ ? QStringLiteral("Cancel") : QString(), 0,
                                              kProgressSteps, parent_);
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(0);
  // Without these two the dialog would hide or reset itself on reaching 1000.
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->show();
}

bool LongStep::report(double fraction, const std::function<QString()>& label) {
  if (cancelled_) return false;
  if (!dialog_) {
    // With a delay of 500, a call at 499 ms returns here, with no events run and no label asked
    // for.
    if (sinceStart_.elapsed() < delayMs_) return true;
    showDialog();
  } else if (sinceEvents_.elapsed() < kEventIntervalMs) {
    return true;
  }
  if (label) label_ = label();
  update(fraction);
  return !cancelled_;
}

bool LongStep::say(const QString& label) {
  label_ = label;
  // Keeps the bar where it is: 250 of 1000 goes back in as 0.25, and a maximum of 0 means a busy
  // bar.
  if (dialog_ && !cancelled_) update(dialog_->maximum() == 0 ? -1 : double(dialog_->value()) / kProgressSteps);
  return !cancelled_;
}

void LongStep::update(double fraction) {
  if (fraction < 0 || !std::isfinite(fraction)) {
    dialog_->setRange(0, 0);  // a busy bar
  } else {
    dialog_->setRange(0, kProgressSteps);
    dialog_->setValue(int(std::clamp(fraction, 0.0, 1.0) * kProgressSteps));
  }
  dialog_->setLabelText(label_);
  QApplication::processEvents();
  sinceEvents_.restart();
  // Escape closes the dialog even without its button: a step that cannot stop goes on, shown.
  if (dialog_->wasCanceled() && !cancellable_) showDialog();
  // Read after the events have run, since they deliver the click on Cancel.
  cancelled_ = cancellable_ && dialog_->wasCanceled();
}

void LongStep::waitUntil(const std::function<bool()>& done, const QString& label) {
  if (!label.isEmpty()) label_ = label;
  while (!done()) {
    report(-1);
    std::this_thread::sleep_for(kWaitPoll);
  }
}
