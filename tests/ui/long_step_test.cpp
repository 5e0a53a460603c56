// A step the user waits for: the busy pointer at once, a progress dialog only past its delay, and
// Cancel only while the step says stopping is safe.

#include "ui/busy_gate.h"
#include "ui/long_step.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// Runs a long step by hand, calling `report` as working code would, and watches the pointer, the
// gate and the progress dialog. `report` returns true to go on and false once the user has
// cancelled, and events reach the dialog between reports while the test waits.
bool busyPointer() {
  return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

TEST(LongStep, ShowsTheBusyPointerHoldsTheGateAndShowsItsDialogOnlyPastTheDelay) {
  QWidget window;
  BusyGate busy;
  {
    // Lives in a block of its own, so that the checks after it see what the step's end undoes: the
    // pointer, the gate and the dialog.
    LongStep step(&window, busy, QStringLiteral("Opening w.kestrelle…"), 200);
    EXPECT_TRUE(busyPointer());
    EXPECT_TRUE(busy.inLongCommand());
    EXPECT_TRUE(step.report(0.5));
    EXPECT_EQ(step.dialog(), nullptr) << "a step shorter than its delay shows nothing";
    // Longer than the 200 ms delay, so the next report has to show the dialog.
    QTest::qWait(250);
    EXPECT_TRUE(step.report(0.5, [] { return QStringLiteral("Opening w.kestrelle: reading its organisms…"); }));
    ASSERT_NE(step.dialog(), nullptr);
    EXPECT_TRUE(step.dialog()->isVisible());
    EXPECT_EQ(step.dialog()->labelText(), QStringLiteral("Opening w.kestrelle: reading its organisms…"));
    // The bar runs to 1000, so a progress of 0.5 stands at 500.
    EXPECT_EQ(step.dialog()->value(), 500);
    EXPECT_EQ(step.dialog()->findChild<QPushButton*>(), nullptr) << "no Cancel before the step allows it";
    QTest::qWait(40);
    step.report(-1);
    // Qt draws a moving busy bar when minimum and maximum are both 0.
    EXPECT_EQ(step.dialog()->maximum(), 0) << "an untold progress shows a busy bar";
  }
  EXPECT_FALSE(busyPointer());
  EXPECT_FALSE(busy.busy());
  EXPECT_EQ(window.findChild<QProgressDialog*>(), nullptr);
}

TEST(LongStep, CancelStopsTheStepOnlyWhereItIsOffered) {
  QWidget window;
  BusyGate busy;
  LongStep step(&window, busy, QStringLiteral("Going to tick 1,000…"), 0);
  step.report(0);
  ASSERT_NE(step.dialog(), nullptr);
  // Escape closes a dialog without Cancel: the step goes on and shows itself again.
  step.dialog()->cancel();
  QTest::qWait(40);
  EXPECT_TRUE(step.report(0.2));
  EXPECT_FALSE(step.cancelled());
  ASSERT_NE(step.dialog(), nullptr);
  EXPECT_TRUE(step.dialog()->isVisible());

  // Adds the button to the dialog already on screen.
  step.setCancellable(true);
  QPushButton* cancel = step.dialog()->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  QTimer::singleShot(0, cancel, &QPushButton::click);
  // Runs the event loop, without which the click queued above would not be delivered.
  QTest::qWait(40);
  EXPECT_FALSE(step.report(0.4));
  EXPECT_TRUE(step.cancelled());
  EXPECT_FALSE(step.report(0.6)) << "a cancelled step stays cancelled";
}

TEST(LongStep, WaitingShowsTheWaitUntilTheWorkIsDone) {
  QWidget window;
  BusyGate busy;
  LongStep step(&window, busy, QStringLiteral("Keeping the world as the last session…"), 0);
  int looks = 0;
  // True at the 20th look, and the count below shows that the wait ends there without looking
  // again.
  step.waitUntil([&] { return ++looks == 20; });
  EXPECT_EQ(looks, 20);
  ASSERT_NE(step.dialog(), nullptr);
  // No other text was given, so the label is the one the step was created with.
  EXPECT_EQ(step.dialog()->labelText(), QStringLiteral("Keeping the world as the last session…"));
}
}  // namespace
