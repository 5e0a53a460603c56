// The Run menu and the status line: pause, single tick, fast speed on the simulated clock, keys.

#include "window_fixture.h"

#include "simulation/headless_run.h"
#include "core/state_hash.h"
#include "ui/run_control.h"

#include <QAction>
#include <QActionGroup>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {
using namespace std::chrono_literals;

constexpr uint64_t kSeed = 11;
constexpr double kPlants = 60, kAnimals = 12;
constexpr double kStartTime = 43200;

/// The world as the headless runner starts it: the same seed, clock, zoom and seeding.
struct HeadlessTwin {
  SeededRandom random{kSeed};
  ManualClock clock{kStartTime};
  Simulation sim{random, clock};
  HeadlessHost host{sim};

  HeadlessTwin() {
    sim.zoomFactor = 1.5f;
    computeActiveWindow(sim);
    startHeadlessWorld(sim, kPlants, kAnimals);
  }
  uint64_t hash() { return computeStateHash(sim); }
};

/// The window with the real seeding, started by "Restart" and "Add Animals" as a user would.
struct RunningWindow : StartedWindow {
  RunningWindow() : StartedWindow(kSeed, kPlants, kAnimals) {}
  uint64_t hash() { return computeStateHash(sim); }
};

TEST(RunMenu, FollowsTheOptionsMenuWithItsItemsAndShortcuts) {
  ScriptedRandom random;
  WindowFixture f(random);
  const QList<QAction*> menus = f.window.menuBar()->actions();
  const qsizetype options = menus.indexOf(f.window.mOptions->menuAction());
  ASSERT_GE(options, 0);
  ASSERT_EQ(menus.value(options + 1), f.window.runControl->mRun->menuAction());
  const RunControl& run = *f.window.runControl;
  EXPECT_EQ(run.mRun->title(), QStringLiteral("&Run"));
  EXPECT_TRUE(run.mChkPause->isCheckable());
  EXPECT_FALSE(run.mChkPause->isChecked());
  EXPECT_EQ(run.mChkPause->shortcut(), QKeySequence(Qt::Key_Space));
  EXPECT_EQ(run.mSingleTick->shortcut(), QKeySequence(Qt::Key_Period));
  EXPECT_TRUE(run.mSpeedNormal->isChecked());
  EXPECT_FALSE(run.mSpeedFast->isChecked());
  EXPECT_TRUE(run.mSpeedNormal->actionGroup()->isExclusive());
  EXPECT_EQ(run.mSpeedNormal->actionGroup(), run.mSpeedFast->actionGroup());
  EXPECT_EQ(random.taken(), 0u);  // the new controls draw nothing
}

TEST(RunControl, PauseStopsTicksAndSingleTickRunsExactlyOne) {
  RunningWindow w;
  HeadlessTwin twin;
  ASSERT_EQ(w.hash(), twin.hash());

  w.run.mChkPause->trigger();
  EXPECT_TRUE(w.run.paused());
  for (int i = 0; i < 5; ++i) w.window.tmrMultiTaskTimer();
  EXPECT_EQ(w.hash(), twin.hash());
  EXPECT_EQ(w.run.ticks(), 0u);

  for (uint64_t n = 1; n <= 3; ++n) {
    const uint64_t before = twin.hash();
    w.run.mSingleTick->trigger();
    runTick(twin.sim, twin.host);
    ASSERT_NE(twin.hash(), before);
    EXPECT_EQ(w.hash(), twin.hash()) << "after single tick " << n;
    EXPECT_EQ(w.run.ticks(), n);
    EXPECT_TRUE(w.run.paused());
  }

  w.run.mChkPause->trigger();  // resume: the timer ticks again
  EXPECT_FALSE(w.run.paused());
  w.window.tmrMultiTaskTimer();
  runTick(twin.sim, twin.host);
  EXPECT_EQ(w.hash(), twin.hash());
  EXPECT_EQ(w.run.ticks(), 4u);
}

TEST(RunControl, SingleTickWhileRunningPausesAfterIt) {
  RunningWindow w;
  w.run.mSingleTick->trigger();
  EXPECT_TRUE(w.run.paused());
  EXPECT_TRUE(w.run.mChkPause->isChecked());
  EXPECT_EQ(w.run.ticks(), 1u);
}

TEST(RunControl, NothingTicksBeforeTheWorldStarts) {
  ScriptedRandom random;
  WindowFixture f(random);
  RunControl& run = *f.window.runControl;
  run.mSingleTick->trigger();
  run.setSpeed(RunSpeed::Fast);
  run.setPaused(false);
  run.runFastSlice(10);
  EXPECT_EQ(run.ticks(), 0u);
  EXPECT_EQ(random.taken(), 0u);
}

// The proof that the fast speed changes the speed and nothing else: on the simulated clock the
// window reaches the state that the headless runner reaches over the same ticks.
TEST(RunControl, FastEndsInTheHeadlessRunnersStateOverTheSameTicks) {
  constexpr uint64_t kTicks = 400;
  RunningWindow w;
  HeadlessTwin twin;
  w.run.setSpeed(RunSpeed::Fast);
  while (w.run.ticks() < kTicks) w.run.runFastSlice(kTicks - w.run.ticks());
  for (uint64_t tick = 0; tick < kTicks; ++tick) runHeadlessTick(twin.sim, twin.host, twin.clock);
  EXPECT_EQ(w.run.ticks(), kTicks);
  EXPECT_EQ(stateHashText(w.hash()), stateHashText(twin.hash()));
  EXPECT_EQ(readClock(w.sim), twin.clock.secondsSinceMidnight());
  EXPECT_EQ(w.sim.population, twin.sim.population);
}

TEST(RunControl, BackAtNormalSpeedTheClockGoesOnWithoutAJump) {
  RunningWindow w;
  w.run.setSpeed(RunSpeed::Fast);
  while (w.run.ticks() < 250) w.run.runFastSlice(250 - w.run.ticks());
  const float reached = readClock(w.sim);
  EXPECT_NEAR(reached, kStartTime + 2.5, 1e-3);
  EXPECT_EQ(w.clock.secondsSinceMidnight(), float(kStartTime));  // the wall clock stood still

  w.run.setSpeed(RunSpeed::Normal);
  EXPECT_NEAR(readClock(w.sim), reached, 1e-3);
  w.clock.advance(0.5);
  EXPECT_NEAR(readClock(w.sim), reached + 0.5, 1e-3);
  w.window.tmrMultiTaskTimer();  // a normal tick does not move the clock
  EXPECT_NEAR(readClock(w.sim), reached + 0.5, 1e-3);
  EXPECT_EQ(w.run.ticks(), 251u);
}

TEST(RunControl, PausedAtFastSpeedASingleTickMovesTheSimulatedClockByOneInterval) {
  RunningWindow w;
  w.run.setSpeed(RunSpeed::Fast);
  w.run.setPaused(true);
  w.run.runFastSlice();
  EXPECT_EQ(w.run.ticks(), 0u);
  w.run.mSingleTick->trigger();
  EXPECT_EQ(w.run.ticks(), 1u);
  EXPECT_EQ(readClock(w.sim), float(kStartTime + 0.01));
}

// A fast run hands the window its events and draws the view only when enough wall time has
// passed; at normal speed every yield and every repaint does, as the timer's ticks always did.
TEST(RunControl, FastYieldsAndDrawsOnlyAfterEnoughWallTime) {
  ScriptedRandom random;
  WindowFixture f(random);
  RunControl& run = *f.window.runControl;
  std::chrono::steady_clock::time_point now{};
  run.wallTime = [&now] { return now; };
  EXPECT_TRUE(run.eventsDue());
  EXPECT_TRUE(run.drawingDue());

  run.setSpeed(RunSpeed::Fast);
  EXPECT_FALSE(run.eventsDue());
  EXPECT_FALSE(run.drawingDue());
  now += 14ms;
  EXPECT_FALSE(run.eventsDue());
  now += 1ms;
  EXPECT_TRUE(run.eventsDue());
  EXPECT_FALSE(run.eventsDue());  // counted from the last time the events were handled
  now += 84ms;
  EXPECT_FALSE(run.drawingDue());
  now += 1ms;
  EXPECT_TRUE(run.drawingDue());
  EXPECT_FALSE(run.drawingDue());

  run.drawingTook(40ms);  // slow drawing: a fast run draws at most a twentieth of the time
  now += 799ms;
  EXPECT_FALSE(run.drawingDue());
  now += 1ms;
  EXPECT_TRUE(run.drawingDue());

  run.setSpeed(RunSpeed::Normal);
  EXPECT_TRUE(run.eventsDue());
  EXPECT_TRUE(run.drawingDue());
}

TEST(RunControl, AFastSliceEndsAfterItsShareOfWallTime) {
  RunningWindow w;
  std::chrono::steady_clock::time_point now{};
  w.run.wallTime = [&now] {
    now += 1ms;  // every look at the clock finds a millisecond gone
    return now;
  };
  w.run.setSpeed(RunSpeed::Fast);
  w.run.runFastSlice();
  EXPECT_GE(w.run.ticks(), 1u);
  EXPECT_LE(w.run.ticks(), 15u);
}

// The yield inside a slice hands the window its events, and with them the fast timer's next
// call, which comes while the slice still runs: it must not keep the next slice waiting once this
// one has ended.
TEST(RunControl, AFastSliceThatHandledEventsLeavesTheNextOneToTheEventLoopAtOnce) {
  RunningWindow w;
  std::chrono::steady_clock::time_point now{};
  w.run.wallTime = [&now] {
    now += 1ms;
    return now;
  };
  w.run.setSpeed(RunSpeed::Fast);
  bool handledInSlice = false;
  QTimer::singleShot(0, &w.window, [&handledInSlice] { handledInSlice = true; });
  w.run.runFastSlice();
  ASSERT_TRUE(handledInSlice) << "the slice's yield handled the window's events";
  const uint64_t ticks = w.run.ticks();
  ASSERT_GE(ticks, 1u);
  QCoreApplication::processEvents();
  EXPECT_GT(w.run.ticks(), ticks) << "the first visit of the event loop runs the next slice";
}

// Keys and clicks come through the event loop while the run goes on, and do what they always do.
TEST(RunControl, KeysAndClicksReachTheWindowWhileAFastRunGoesOn) {
  RunningWindow w;
  w.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
  // A guard against a run that never gives the event loop back, not a measure of speed.
  const auto loopUntil = [](const std::function<bool()>& done) {
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 60'000) QCoreApplication::processEvents();
    return done();
  };
  w.run.setSpeed(RunSpeed::Fast);
  ASSERT_TRUE(loopUntil([&w] { return w.run.ticks() >= 50; }));

  const float panX = w.sim.panX;
  const std::size_t asked = w.dialogs.asked.size();
  QCoreApplication::postEvent(w.window.picLife, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
  QPushButton* button = w.window.cmdAddPlants;
  const QPointF centre = button->rect().center();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(button, new QMouseEvent(type, centre, button->mapToGlobal(centre), Qt::LeftButton,
                                                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                        Qt::NoModifier));
  ASSERT_TRUE(loopUntil([&] { return w.sim.panX != panX && w.dialogs.asked.size() > asked; }));
  EXPECT_EQ(w.dialogs.asked.back().title, QStringLiteral("Add Plants"));
  EXPECT_FALSE(w.run.paused());
  const uint64_t ticks = w.run.ticks();
  EXPECT_TRUE(loopUntil([&] { return w.run.ticks() > ticks; })) << "the run goes on";
}

TEST(RunControl, TheSpeedSignalTellsTheProgramToMuteItsTones) {
  ScriptedRandom random;
  WindowFixture f(random);
  QSignalSpy spy(f.window.runControl, &RunControl::speedChanged);
  f.window.runControl->mSpeedFast->trigger();
  f.window.runControl->mSpeedFast->trigger();  // already fast: no second signal
  f.window.runControl->mSpeedNormal->trigger();
  ASSERT_EQ(spy.count(), 2);
  EXPECT_TRUE(spy.at(0).at(0).toBool());
  EXPECT_FALSE(spy.at(1).at(0).toBool());
}

TEST(StatusLine, ShowsTickTimeRatePopulationAndState) {
  RunningWindow w;
  RunControl& run = w.run;
  EXPECT_NE(run.statusText().indexOf(QStringLiteral("Normal")), -1) << run.statusText().toStdString();
  run.setPaused(true);
  for (int i = 0; i < 150; ++i) run.singleTick();
  const QString text = run.statusText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Tick 150 "))) << text.toStdString();
  EXPECT_NE(text.indexOf(QStringLiteral("Time 0:00:01.5")), -1) << text.toStdString();
  EXPECT_NE(text.indexOf(QStringLiteral("Population %1").arg(w.sim.population)), -1) << text.toStdString();
  const auto state = [&run] { return run.statusText().split(QStringLiteral("   ")).value(4); };
  EXPECT_EQ(state(), QStringLiteral("Paused")) << text.toStdString();
  run.setSpeed(RunSpeed::Fast);
  EXPECT_EQ(state(), QStringLiteral("Paused (Fast)"));
  run.setPaused(false);
  EXPECT_EQ(state(), QStringLiteral("Fast"));

  run.refreshStatus();
  EXPECT_EQ(run.statusLine->text(), run.statusText());
  // A restart starts the count again.
  w.window.postInitialize(3);
  EXPECT_EQ(run.ticks(), 0u);
}

TEST(StatusLine, SitsBelowTheControlsWhichKeepTheirDesignArea) {
  ScriptedRandom random;
  WindowFixture f(random);
  f.loadAndLayOut();
  QStatusBar* bar = f.window.statusBar();
  EXPECT_EQ(f.window.runControl->statusLine->parentWidget(), bar);
  EXPECT_NEAR(f.window.innerWidthTwips(), 7692, 15);
  EXPECT_NEAR(f.window.innerHeightTwips(), 6156, 15);
  EXPECT_GE(bar->geometry().top(), f.window.centralWidget()->geometry().bottom());
  // However long its text, the line leaves the window free to shrink as far as before.
  f.window.runControl->statusLine->setText(QString(300, QLatin1Char('x')));
  EXPECT_LT(f.window.minimumSizeHint().width(), 100);
}

// A narrow window shows the fields that fit, whole, the more important ones first.
TEST(StatusLine, DropsWholeFieldsTheLeastImportantFirstWhenTheWindowIsNarrow) {
  RunningWindow w;
  RunControl& run = w.run;
  run.wallTime = [] { return std::chrono::steady_clock::time_point{}; };  // the rate stays as it is
  run.setPaused(true);
  for (int i = 0; i < 12; ++i) run.singleTick();
  run.setWorldFile(QStringLiteral("a-rather-long-world-name.kestrelle"), true);
  run.setWarning(QStringLiteral("Autosave failed"));
  w.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
  const QStringList all = run.statusText().split(QStringLiteral("   "));
  // Tick, run state, warning, population, file, time, rate.
  const QList<int> importance = {0, 4, 6, 3, 5, 1, 2};
  ASSERT_EQ(all.size(), importance.size()) << run.statusText().toStdString();
  int fewest = int(all.size());
  for (const int width : {300, 360, 450, 560, 700, 3000}) {
    w.window.resize(width, 250);
    QCoreApplication::processEvents();
    const QString shown = run.statusLine->text();
    SCOPED_TRACE(QStringLiteral("%1 px: %2").arg(width).arg(shown).toStdString());
    const QStringList fields = shown.split(QStringLiteral("   "));
    // The fields shown are the most important ones, in their places and whole.
    QStringList expected;
    for (const QString& field : all)
      if (importance.indexOf(int(all.indexOf(field))) < fields.size()) expected.push_back(field);
    EXPECT_EQ(fields, expected);
    ASSERT_GE(fields.size(), 2) << "tick and run state always fit";
    EXPECT_LE(run.statusLine->fontMetrics().horizontalAdvance(shown), run.statusLine->contentsRect().width());
    EXPECT_EQ(run.statusLine->toolTip(), run.statusText());
    fewest = std::min(fewest, int(fields.size()));
    if (width == 3000) {
      EXPECT_EQ(shown, run.statusText());
    }
  }
  EXPECT_LT(fewest, all.size()) << "the narrowest window shows fewer fields";
}

TEST(RunKeys, SpaceAndPeriodReachTheRunMenuWhileAFocusedButtonStillClicksOnSpace) {
  RunningWindow w;
  w.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
  w.window.picLife->setFocus();
  QTest::keyClick(w.window.picLife, Qt::Key_Space);
  EXPECT_TRUE(w.run.paused());
  const uint64_t ticks = w.run.ticks();
  QTest::keyClick(w.window.picLife, Qt::Key_Period);
  EXPECT_EQ(w.run.ticks(), ticks + 1);
  QTest::keyClick(w.window.picLife, Qt::Key_Space);
  EXPECT_FALSE(w.run.paused());

  const float panX = w.sim.panX;
  QTest::keyClick(w.window.picLife, Qt::Key_Right);  // the view's own keys keep their meaning
  EXPECT_NE(w.sim.panX, panX);

  w.window.cmdAddPlants->setFocus();
  const std::size_t asked = w.dialogs.asked.size();
  QTest::keyClick(w.window.cmdAddPlants, Qt::Key_Space);
  EXPECT_EQ(w.dialogs.asked.size(), asked + 1);
  EXPECT_EQ(w.dialogs.asked.back().title, QStringLiteral("Add Plants"));
  EXPECT_FALSE(w.run.paused());
}
}  // namespace
