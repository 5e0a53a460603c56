// The time machine in the window: keyframes of the run, going back through the Timeline (with
// replay on the simulated clock), branches, the other branches' curves and Save Branch.

#include "timeline_world.h"

#include "core/state_hash.h"
#include "simulation/world_file.h"
#include "ui/organism_inspector.h"
#include "ui/population_graph.h"
#include "ui/run_control.h"
#include "ui/time_machine.h"
#include "ui/timeline_window.h"
#include "ui/view_menu.h"
#include "ui/world_file_dialogs.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ui/custom_plot.h"

#include <chrono>
#include <map>
#include <utility>

#include <gtest/gtest.h>

namespace {
struct TimelineFixture : ::testing::Test, TimelineWorld {};

TEST_F(TimelineFixture, TheTimelineIsInTheViewMenuAndSaveBranchNextToSaving) {
  EXPECT_TRUE(window.viewMenu->menu->actions().contains(window.viewMenu->timelineItem));
  const QList<QAction*> file = window.worldFiles->mFile->actions();
  EXPECT_EQ(file.indexOf(machine.saveBranchItem), file.indexOf(window.worldFiles->mFileSaveAs) + 1);
  window.viewMenu->timelineItem->trigger();
  ASSERT_NE(machine.timeline(), nullptr);
  EXPECT_TRUE(machine.timeline()->isVisible());
}

TEST_F(TimelineFixture, GoingBackToAKeyframeGivesItsStateHashTickAndClock) {
  runTicks(RunSpeed::Fast, 240);
  const Keyframe* k = keyframeBefore(run.ticks());
  ASSERT_NE(k, nullptr);
  ASSERT_GT(k->tick, 0u);
  const Keyframe kept = *k;
  timeline().goTo(kept.tick);
  EXPECT_EQ(stateHashText(hash()), stateHashText(kept.stateHash));
  EXPECT_EQ(run.ticks(), kept.tick);
  EXPECT_TRUE(run.statusText().contains(QStringLiteral("Tick %1").arg(kept.tick)));
  EXPECT_EQ(readClock(sim), float(kept.clockSeconds));
  EXPECT_TRUE(run.paused());
  EXPECT_TRUE(timeline().message().isEmpty());
}

// Going back shows its progress; Cancel while the keyframe is read leaves the world where it
// was, Cancel while replaying leaves it at the tick the replay reached, exactly.
TEST_F(TimelineFixture, GoingBackShowsItsProgressAndCancelLeavesAWorldOfTheRun) {
  struct Case {
    const char* cancelWhile;
    bool replayed;
  };
  for (const Case c : {Case{"Going to tick", false}, Case{"Replaying", true}}) {
    SCOPED_TRACE(c.cancelWhile);
    TimelineWorld world;
    world.runTicks(RunSpeed::Fast, 240);
    const Keyframe* k = world.keyframeBefore(120);
    ASSERT_NE(k, nullptr);
    const Keyframe kept = *k;
    const uint64_t target = kept.tick + 45, before = world.run.ticks(), hashBefore = world.hash();
    world.machine.progressDelayMs = 0;
    bool cancelled = false;
    cancelFirstProgress(world.window, cancelled, QString::fromUtf8(c.cancelWhile));
    world.timeline().goTo(target);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(world.window.findChild<QProgressDialog*>(), nullptr);
    if (!c.replayed) {
      EXPECT_EQ(world.run.ticks(), before);
      EXPECT_EQ(world.hash(), hashBefore);
      EXPECT_EQ(world.timeline().message(), QStringLiteral("Going back was cancelled: the world is where it was."));
      continue;
    }
    // Cancelled as it began, the replay ran no tick: the world stands at the keyframe, exactly.
    const uint64_t reached = world.run.ticks();
    EXPECT_EQ(reached, kept.tick);
    EXPECT_EQ(world.hash(), kept.stateHash);
    EXPECT_TRUE(world.run.paused());
    EXPECT_TRUE(world.timeline().message().startsWith(QStringLiteral("Replaying was cancelled at tick %1").arg(reached)));
  }
}

// The inspector follows its organism back in time: at the keyframe it shows the organism as it
// stood there, alive, not as died; an organism born after the keyframe is said not to live there.
TEST_F(TimelineFixture, GoingBackWithTheInspectorOpenShowsTheOrganismAsItWasThen) {
  runTicks(RunSpeed::Fast, 120);
  const Keyframe kept = *keyframeBefore(run.ticks());
  runTicks(RunSpeed::Fast, 120);
  // The cell of a living organism born at or before `tick` (or after it), and its id.
  const auto living = [&](bool bornBefore) -> std::pair<int, uint64_t> {
    for (int i = 0; i < kWorldCells && !sim.lineage.idOfCell.empty(); ++i) {
      const LifeRecord* record = lineageOf(sim, sim.lineage.idOfCell[std::size_t(i)]);
      if (record && record->alive() && (record->bornAtTick <= kept.tick) == bornBefore) return {i, record->id};
    }
    return {-1, 0};
  };
  window.viewMenu->inspectItem->trigger();
  OrganismInspector& inspector = *window.viewMenu->inspector();

  const auto [youngCell, young] = living(false);
  ASSERT_GE(youngCell, 0);
  inspector.inspect(youngCell % kWorldWidth, youngCell / kWorldWidth);
  timeline().goTo(kept.tick);
  EXPECT_EQ(inspector.status(), QStringLiteral("The world was replaced: organism %1 does not live in it.").arg(young));

  runTicks(RunSpeed::Fast, 120);
  const auto [oldCell, old] = living(true);
  ASSERT_GE(oldCell, 0);
  inspector.inspect(oldCell % kWorldWidth, oldCell / kWorldWidth);
  timeline().goTo(kept.tick);
  EXPECT_EQ(inspector.status(), QStringLiteral("Alive at tick %1").arg(kept.tick));
  const FollowedOrganism& f = sim.observation.followed;
  ASSERT_EQ(f.organismId, old);
  EXPECT_EQ(sim.lineage.idOfCell[std::size_t(f.row * kWorldWidth + f.column)], old);
  EXPECT_EQ(inspector.field(QStringLiteral("Position")), QStringLiteral("%1, %2").arg(f.column).arg(f.row));
}

// Fast runs on the simulated clock, so replaying from a keyframe gives the unbroken run's state at
// any tick; at normal speed the wall clock drove the searches, and the world stays at the keyframe.
TEST(Timeline, GoingBetweenKeyframesReplaysOnlyARunOnTheSimulatedClock) {
  struct Case {
    RunSpeed speed;
    bool replays;
  };
  for (const Case c : {Case{RunSpeed::Fast, true}, Case{RunSpeed::Normal, false}}) {
    SCOPED_TRACE(c.replays ? "fast" : "normal");
    TimelineWorld f;
    constexpr uint64_t target = 187;
    f.runTicks(c.speed, 240, target, target);
    const Keyframe* k = f.keyframeBefore(target);  // strictly before it
    ASSERT_NE(k, nullptr);
    const Keyframe kept = *k;
    f.timeline().goTo(target);
    if (c.replays) {
      EXPECT_EQ(f.run.ticks(), target);
      EXPECT_EQ(stateHashText(f.hash()), stateHashText(f.hashAt[target]));
      EXPECT_TRUE(f.timeline().message().isEmpty());
    } else {
      EXPECT_EQ(f.run.ticks(), kept.tick);
      EXPECT_EQ(stateHashText(f.hash()), stateHashText(kept.stateHash));
      EXPECT_TRUE(f.timeline().message().contains(QStringLiteral("The world is at the keyframe at tick")));
    }
    EXPECT_EQ(f.run.speed(), c.speed);  // the replay's speed is put back
  }
}

// In a fast run the window's events come in the ticks' yields: going back waits for the tick's end.
TEST_F(TimelineFixture, GoingBackAskedForDuringATickHappensWhenTheTickEnds) {
  runTicks(RunSpeed::Fast, 200);
  const Keyframe* k = keyframeBefore(150);
  ASSERT_NE(k, nullptr);
  const Keyframe kept = *k;
  auto now = std::chrono::steady_clock::now();
  run.wallTime = [&now] { return now += std::chrono::milliseconds(20); };  // every yield handles events
  QTimer::singleShot(0, &window, [&] { timeline().goTo(kept.tick); });
  run.setPaused(false);
  run.runFastSlice(50);
  EXPECT_EQ(run.ticks(), kept.tick);
  EXPECT_EQ(stateHashText(hash()), stateHashText(kept.stateHash));
  EXPECT_TRUE(run.paused());
}

TEST_F(TimelineFixture, AClickOnTheChartGoesToTheTickUnderIt) {
  runTicks(RunSpeed::Fast, 200, 145, 155);
  TimelineWindow& t = timeline();
  t.resize(800, 400);
  TimelineChart& chart = *t.chart();
  const int x = chart.xOfTick(150);
  const uint64_t expected = chart.tickAtX(x);
  ASSERT_TRUE(hashAt.count(expected));
  QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(x, 60));
  EXPECT_EQ(chart.draggedTick(), expected);
  EXPECT_EQ(run.ticks(), 200u);  // nothing happens before the release
  QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(x, 60));
  EXPECT_EQ(run.ticks(), expected);
  EXPECT_EQ(stateHashText(hash()), stateHashText(hashAt[expected]));
  EXPECT_FALSE(chart.draggedTick());
}

TEST_F(TimelineFixture, HoveringAKeyframesMarkShowsTheViewAsItWasThere) {
  runTicks(RunSpeed::Fast, 200);
  TimelineWindow& t = timeline();
  TimelineChart& chart = *t.chart();
  chart.resize(800, 300);
  const Keyframe* k = keyframeBefore(200);
  ASSERT_NE(k, nullptr);
  const QImage picture = machine.thumbnail(k->branch, k->tick);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.width(), 160);
  const QPoint mark(chart.xOfTick(k->tick), 160);
  ASSERT_EQ(chart.markAt(mark), std::pair(k->branch, k->tick));
  const auto hover = [&](QPoint pixel) {
    QMouseEvent move(QEvent::MouseMove, pixel, chart.mapToGlobal(pixel), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&chart, &move);
  };
  hover(mark);
  EXPECT_TRUE(chart.thumbnail()->isVisible());
  hover(QPoint(chart.xOfTick(k->tick), 290));  // away from the marks
  EXPECT_FALSE(chart.thumbnail()->isVisible());
}

// After going back the future left stays drawn to aim at; running on with nothing changed
// follows it, the same future, without a new branch; a change begins one, labelled by what it did.
TEST_F(TimelineFixture, RunningOnAfterGoingBackFollowsTheFutureLeftAndAChangeNamesItsBranch) {
  runTicks(RunSpeed::Fast, 200);
  const Keyframe* found = keyframeBefore(100);
  ASSERT_NE(found, nullptr);
  const Keyframe kept = *found;
  const Keyframe* k = &kept;
  timeline().goTo(k->tick);
  const std::vector<PopulationSample> future = timeline().chart()->leftFuture();
  ASSERT_FALSE(future.empty());
  EXPECT_GE(future.front().tick, k->tick);
  EXPECT_GE(future.back().tick, 190u) << "drawn to where the branch reached";

  runTicks(RunSpeed::Fast, 40);
  const KeyframeStore& store = machine.store();
  EXPECT_EQ(store.branches().size(), 1u);
  EXPECT_TRUE(store.following());
  EXPECT_FALSE(timeline().chart()->leftFuture().empty());

  dialogs.answers.push_back(QStringLiteral("5"));
  window.cmdAddAntsClick();
  ASSERT_EQ(store.branches().size(), 2u);
  const Branch& changed = *store.branch(store.currentBranch());
  const QString label = machine.branchLabel(changed);
  EXPECT_TRUE(label.startsWith(QStringLiteral("Added 5 animals at "))) << label.toStdString();
  EXPECT_TRUE(label.endsWith(simulatedTimeText(k->tick + 40))) << label.toStdString();
  EXPECT_EQ(machine.branchLabel(*store.branch(changed.parent)), QStringLiteral("Branch 1"));
  EXPECT_TRUE(machine.branchName(changed).contains(label));
}

TEST_F(TimelineFixture, ChangingTheWorldAfterGoingBackStartsABranchAndTheOldEndStaysReachable) {
  runTicks(RunSpeed::Fast, 200);
  window.viewMenu->showPopulationGraph();
  EXPECT_TRUE(window.viewMenu->graph()->branchGraphs().empty());  // one branch: nothing more drawn
  const uint64_t endHash = hash();
  const uint32_t first = machine.store().currentBranch();
  const Keyframe* k = keyframeBefore(120);
  ASSERT_NE(k, nullptr);
  timeline().goTo(k->tick);
  window.ruleItemClick(Rule::InvertRed);
  runTicks(RunSpeed::Fast, 60);
  const KeyframeStore& store = machine.store();
  ASSERT_EQ(store.branches().size(), 2u);
  const uint32_t second = store.currentBranch();
  EXPECT_NE(second, first);
  EXPECT_EQ(store.branch(second)->parent, first);
  EXPECT_EQ(timeline().chart()->branchRows(), (std::vector<uint32_t>{first, second}));

  timeline().chart()->resize(800, 300);
  const std::optional<QPoint> end = timeline().chart()->branchEndPoint(first);
  ASSERT_TRUE(end);
  QTest::mouseClick(timeline().chart(), Qt::LeftButton, {}, *end);
  EXPECT_EQ(timeline().message().toStdString(), "");
  EXPECT_EQ(store.currentBranch(), first);
  EXPECT_EQ(run.ticks(), 200u);
  EXPECT_EQ(stateHashText(hash()), stateHashText(endHash));
  EXPECT_FALSE(sim.rules[Rule::InvertRed]);  // the switch belongs to the other branch
  EXPECT_FALSE(window.ruleItem(Rule::InvertRed)->isChecked());

  window.viewMenu->showPopulationGraph();
  const std::vector<QCPGraph*>& dashed = window.viewMenu->graph()->branchGraphs();
  ASSERT_FALSE(dashed.empty());
  for (const QCPGraph* g : dashed) EXPECT_EQ(g->pen().style(), Qt::DashLine);
}

TEST_F(TimelineFixture, SaveBranchWritesAWorldFileOfTheBranchsLatestKeyframe) {
  runTicks(RunSpeed::Fast, 200);
  const Keyframe* k = keyframeBefore(120);
  ASSERT_NE(k, nullptr);
  timeline().goTo(k->tick);
  window.ruleItemClick(Rule::InvertGreen);
  runTicks(RunSpeed::Fast, 60);
  const KeyframeStore& store = machine.store();
  ASSERT_EQ(store.branches().size(), 2u);
  const uint32_t first = store.branches().front().id;
  const QString path = folder.filePath("branch.kestrelle");
  dialogs.answers.push_back(QStringLiteral("1"));
  files.paths.push_back(path);
  machine.saveBranchItem->trigger();
  EXPECT_TRUE(files.errors.isEmpty()) << files.errors.join(" ").toStdString();
  EXPECT_TRUE(dialogs.asked.back().prompt.contains(machine.branchName(*store.branch(first))));

  const Keyframe* latest = store.keyframeAtOrBefore(first, store.branch(first)->latestTick);
  ASSERT_NE(latest, nullptr);
  SeededRandom otherRandom{1};
  ManualClock otherClock{0};
  Simulation other{otherRandom, otherClock};
  WorldFileExtras extras;
  ASSERT_FALSE(loadWorldFile(path.toStdString(), other, otherRandom, extras));
  EXPECT_EQ(stateHashText(computeStateHash(other)), stateHashText(latest->stateHash));
  EXPECT_EQ(extras.tick, latest->tick);
}

// Without a list to choose from, the branch is named by its number or its text.
TEST_F(TimelineFixture, AChoiceFromAListIsAnsweredByNumberOrText) {
  const QStringList items = {QStringLiteral("Branch 1: from tick 0 to tick 300"), QStringLiteral("Branch 2: from tick 100 to tick 250")};
  struct Case {
    QString answer;
    int chosen;
  };
  for (const Case& c : {Case{"2", 1}, Case{" 1 ", 0}, Case{items[1], 1}, Case{"", -1}, Case{"0", -1}, Case{"3", -1},
                        Case{"1.5", -1}, Case{"Branch 9", -1}}) {
    dialogs.answers = {c.answer};
    EXPECT_EQ(dialogs.askItem("Save Branch", "Which?", items, 0), c.chosen) << c.answer.toStdString();
  }
  EXPECT_TRUE(dialogs.asked.back().prompt.contains(QStringLiteral("2. ") + items[1]));
  EXPECT_EQ(dialogs.asked.back().defaultText, items[0]);
}

TEST_F(TimelineFixture, SettingsAreAskedKeptAndShown) {
  dialogs.answers = {QStringLiteral("2.5"), QStringLiteral("100")};
  timeline().settingsButton()->click();
  EXPECT_EQ(machine.store().settings().everyTicks, 250u);
  EXPECT_EQ(machine.store().settings().memoryCap, std::size_t(100) << 20);
  EXPECT_TRUE(timeline().summary().contains(QStringLiteral("of 100 MB")));
  // Kept: another window reading the same settings starts with them.
  QSettings kept(folder.filePath("settings.ini"), QSettings::IniFormat);
  EXPECT_EQ(kept.value("timeline/keyframeSeconds").toDouble(), 2.5);
  // Nonsense leaves them as they were.
  dialogs.answers = {QStringLiteral("abc"), QStringLiteral("100")};
  timeline().settingsButton()->click();
  EXPECT_EQ(machine.store().settings().everyTicks, 250u);
}
}  // namespace
