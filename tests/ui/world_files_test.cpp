/*
 * Drives the window's File menu on real files in a temporary folder: saving, opening, automatic
 * saves, the last session and the questions asked before a world is lost. The fixture puts canned
 * answers in place of the dialogs and runs ticks by hand, so a test decides when the world
 * changes. Worlds are compared by state hash, the running one against one loaded from a file
 * beside it. A save runs in its own process, so a test waits for its end, or does something that
 * waits for it, before it reads the file. Later starts of the program are played by further
 * windows on the same folder.
 */
#include "simulation/headless_run.h"
#include "core/observation.h"
#include "core/state_hash.h"
#include "simulation/world_file.h"
#include "simulation/world_round_trip.h"
#include "organisms/seeding.h"
#include "tests/ui/window_fixture.h"
#include "ui/run_control.h"
#include "ui/view_painter.h"
#include "ui/world_view.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

namespace {
/// Answers the File menu's questions from canned answers and records what was asked.
class CannedFileDialogs : public WorldFileDialogs {
public:
  QString askSavePath(const QString&) override { return next("save"); }
  QString askOpenPath() override { return next("open"); }
  void showError(const QString& message) override { errors.push_back(message); }
  UnsavedChoice askUnsavedChanges(const QString& question) override {
    asked.push_back("unsaved");
    questions.push_back(question);
    return unsavedChoice;
  }
  bool askRestoreAutosave(const QString& question) override {
    asked.push_back("restore");
    questions.push_back(question);
    return restore;
  }
  // Notes the question, and whether a tick was running, before it hands out the next path. Once
  // the paths have run out it returns a null string, so a test that expects a file to be written
  // must refill them before each command.
  QString next(const char* question) {
    asked.push_back(question);
    // Without a simulation the entry is false, which is what LaterStart gets, as it leaves sim
    // unset.
    inTickWhenAsked.push_back(sim && sim->scheduler.inTick);
    return paths.empty() ? QString() : paths.takeFirst();
  }
  QStringList paths, errors, questions;
  std::vector<std::string> asked;
  std::vector<bool> inTickWhenAsked;
  // Cancel is the default, so a test that expects a world to be given up has to say so itself.
  UnsavedChoice unsavedChoice = UnsavedChoice::Cancel;
  bool restore = true;
  // Not owned; it is read for the tick flag alone.
  Simulation* sim = nullptr;
};

/// The state hash of the world in `path`, loaded beside the window's.
uint64_t hashOfFile(const QString& path) {
  // The generator and clock are throwaways: the load needs a world to fill, and the window's own
  // must stay untouched while a test compares the two.
  SeededRandom random(3);
  ManualClock clock(0);
  Simulation world(random, clock);
  WorldFileExtras extras;
  // An empty result means success. The text after << is evaluated only when the expectation fails,
  // so the error is dereferenced only when there is one.
  const auto error = loadWorldFile(path.toStdString(), world, random, extras);
  EXPECT_FALSE(error) << *error;
  return computeStateHash(world);
}

// Takes what follows the last run of three spaces: "a   b" gives "b", and a text without that
// separator comes back whole. The file's name, its mark or the notice of a save stands there.
QString fileField(const QString& statusText) { return statusText.split(QStringLiteral("   ")).last(); }

// A window on a small running world, ready for File menu commands. The parameterised tests below
// derive from it, so their cases can reach its members through a reference to the test.
struct WorldFilesWindow : ::testing::Test {
  WorldFilesWindow() {
    // Set before the window loads and activates, so that a question raised on the way meets a
    // canned answer and not a real message box that would block the test.
    fixture.window.worldFiles->setDialogs(&files);
    files.sim = &fixture.sim;
    fixture.loadAndLayOut();
    fixture.window.formActivate();
    // WindowFixture replaces the window's seeding with a recorder that adds nothing, so the
    // organisms of these tests come from this call.
    startHeadlessWorld(fixture.sim, 30, 6);
    // The test runs the ticks; the timer stays enabled, as ticks run only while it is.
    fixture.window.tmrMultiTask->start(1 << 30);
  }
  // Calls the timer's handler directly, so the ticks are done when this returns. A tick can let
  // queued events run, which the test of a command during a tick relies on.
  void tick(int n) {
    for (int i = 0; i < n; ++i) fixture.window.tmrMultiTaskTimer();
  }
  QString file(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
  /// Runs the window's events until it has reported the save in progress, as the program does.
  void waitForSave() {
    // A failed ASSERT leaves this helper but not the calling test: after two minutes without an
    // end the test is marked failed and goes on to its next line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.window.worldFiles->saving(); }, 120'000));
  }

  // Declared before the fixture, which is built on it; as members are destroyed in reverse order,
  // the generator also outlives the window that refers to it.
  SeededRandom random{17};
  WindowFixture fixture{random};
  CannedFileDialogs files;
  QTemporaryDir folder;
};

TEST_F(WorldFilesWindow, TheFileMenuComesBeforeOptionsWithItsShortcuts) {
  const QList<QAction*> menus = fixture.window.menuBar()->actions();
  // Stops the test here, since the next lines index the first two menus.
  ASSERT_GE(menus.size(), 2);
  EXPECT_EQ(menus[0]->text(), QStringLiteral("&File"));
  EXPECT_EQ(menus[1]->text(), QStringLiteral("&Options"));
  EXPECT_EQ(fixture.window.worldFiles->mFileSave->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  EXPECT_EQ(fixture.window.worldFiles->mFileOpen->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  EXPECT_EQ(fixture.window.worldFiles->mFileQuit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  EXPECT_FALSE(fixture.window.worldFiles->mFileReopen->isEnabled()) << "no last session without a folder for it";
  // One entry for each rule and one more, so an entry added to this menu has to be counted here.
  EXPECT_EQ(fixture.window.mOptions->actions().size(), kRuleCount + 1);
}

TEST_F(WorldFilesWindow, OpeningASavedWorldBringsBackItsStateSwitchesAndClipboard) {
  tick(20);
  // A copied cell with a genome of its own, so that the clipboard brought back can be told from an
  // empty one.
  fixture.window.clipboardCell = fixture.sim.world[5];
  fixture.window.clipboardCell.genome = u"ab";
  fixture.window.ruleItemClick(Rule::NoFatalHunger);
  files.paths = {file("w.kestrelle")};
  fixture.window.worldFiles->mFileSaveClick();
  ASSERT_TRUE(files.errors.isEmpty()) << files.errors.join(' ').toStdString();
  // The save may still be running, but the world has not changed since it was asked for, so this
  // is also the hash of the file. The opening below waits for the save to end before it reads.
  const uint64_t saved = computeStateHash(fixture.sim);
  const bool hungerSwitch = fixture.sim.rules[Rule::NoFatalHunger];
  const uint64_t ticksAtSave = fixture.window.runControl->ticks();
  ASSERT_EQ(ticksAtSave, 20u);

  // From here everything the file must bring back is moved off its saved value: the count goes
  // from 20 to 40, the switch is flipped and the clipboard emptied. Without that the checks at the
  // end would pass even if opening did nothing.
  tick(20);
  ASSERT_NE(computeStateHash(fixture.sim), saved);
  fixture.window.ruleItemClick(Rule::NoFatalHunger);
  fixture.window.clipboardCell = LifeCell{};
  int column = -1, row = -1;
  // Leaves the position of the last organism visited; any living one would do to be followed.
  fixture.sim.liveList.forEach([&](int x, int y) { column = x, row = y; });
  followOrganism(fixture.sim, column, row);
  files.paths = {file("w.kestrelle")};
  fixture.window.worldFiles->mFileOpenClick();
  ASSERT_TRUE(files.errors.isEmpty()) << files.errors.join(' ').toStdString();
  EXPECT_TRUE(fixture.sim.observation.followed.died);  // it went with the world it lived in
  EXPECT_EQ(fixture.window.runControl->ticks(), ticksAtSave);  // the count goes on from the file's
  EXPECT_EQ(computeStateHash(fixture.sim), saved);
  EXPECT_EQ(fixture.window.ruleItem(Rule::NoFatalHunger)->isChecked(), hungerSwitch);
  EXPECT_EQ(fixture.window.clipboardCell.genome, u"ab");
  EXPECT_TRUE(fixture.window.worldStarted());
}

// A new world starts its genealogy at its own tick 0, so that a file of it opens again.
TEST_F(WorldFilesWindow, AWorldSavedAfterRestartOpensAsItWasSaved) {
  fixture.window.population.seed = seedOrganisms;  // real organisms, so that species are founded
  // Gives the first world a past, so that a restart which kept the old tick count or genealogy
  // would show up in the comparison at the end.
  tick(300);
  fixture.dialogs.answers.push_back(QStringLiteral("0"));
  fixture.window.cmdRestartClick();
  // Without organisms there would be no species, and the file would not put the genealogy to the
  // test.
  ASSERT_GT(fixture.sim.population, 0);
  tick(50);
  files.paths = {file("restarted.kestrelle")};
  fixture.window.worldFiles->mFileSaveClick();
  waitForSave();
  ASSERT_TRUE(files.errors.isEmpty()) << files.errors.join(' ').toStdString();
  // Compares the file with the running world, the generator's state and the tick count; no value
  // means no difference. The world must therefore not tick between the save and this line.
  EXPECT_EQ(roundTripDifference(file("restarted.kestrelle").toStdString(), fixture.sim, random.state(),
                                fixture.window.runControl->ticks()),
            std::nullopt);
}

TEST_F(WorldFilesWindow, OpeningShowsItsProgressAndCancelLeavesTheWorldAsItWas) {
  files.paths = {file("w.kestrelle")};
  fixture.window.worldFiles->mFileSaveClick();
  waitForSave();
  tick(20);
  const uint64_t running = computeStateHash(fixture.sim);
  // Shows the progress dialog at once. A small world might otherwise be open before there was
  // anything to cancel.
  fixture.window.worldFiles->progressDelayMs = 0;
  QStringList labels;
  auto* watch = new QTimer(&fixture.window);
  // Runs from the event loop while the opening is under way and collects the dialog's label each
  // time it finds one.
  QObject::connect(watch, &QTimer::timeout, watch, [&] {
    if (auto* dialog = fixture.window.findChild<QProgressDialog*>()) labels << dialog->labelText();
    // With no override cursor set this compares an arrow, so a missing wait cursor fails the
    // expectation and does not dereference null.
    EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor, Qt::WaitCursor);
  });
  watch->start(0);
  bool cancelled = false;
  cancelFirstProgress(fixture.window, cancelled);
  files.paths = {file("w.kestrelle")};
  fixture.window.worldFiles->mFileOpenClick();
  watch->stop();
  // If Cancel was not pressed the opening simply ran to its end, and the checks below would say
  // nothing about cancelling.
  ASSERT_TRUE(cancelled);
  ASSERT_FALSE(labels.isEmpty());
  EXPECT_TRUE(labels.first().startsWith(QStringLiteral("Opening w.kestrelle"))) << labels.first().toStdString();
  // The opening had begun, yet nothing of the file may have reached the running world.
  EXPECT_EQ(computeStateHash(fixture.sim), running);
  EXPECT_TRUE(files.errors.isEmpty()) << "a cancelled opening is no failure";
  EXPECT_TRUE(fixture.window.runControl->statusText().contains(QStringLiteral("Opening w.kestrelle was cancelled")));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Opened without Cancel, the same file gives its world.
  files.paths = {file("w.kestrelle")};
  fixture.window.worldFiles->mFileOpenClick();
  // The file holds the world from before the 20 ticks, so a real opening has to change the hash.
  EXPECT_NE(computeStateHash(fixture.sim), running);
  EXPECT_EQ(fileField(fixture.window.runControl->statusText()), QStringLiteral("w.kestrelle"));
}

TEST_F(WorldFilesWindow, ACommandDuringATickWaitsForTheTickToEnd) {
  bool insideTick = false;
  // Starts with an entry in it, so that the check for an empty list fails if the queued call never
  // ran.
  std::vector<std::string> askedInsideTick{"not asked yet"};
  // A queued call waits until the event loop runs, and the next chance for that is inside the tick
  // below. That is how the click lands in the middle of a tick.
  QMetaObject::invokeMethod(
      &fixture.window,
      [&] {
        insideTick = fixture.sim.scheduler.inTick;
        fixture.window.worldFiles->mFileSaveClick();
        askedInsideTick = files.asked;
      },
      Qt::QueuedConnection);
  files.paths = {file("deferred.kestrelle")};
  tick(1);
  ASSERT_TRUE(insideTick);  // the click arrived while the tick yielded
  EXPECT_TRUE(askedInsideTick.empty());
  // The command was put off and not dropped: by the time the tick has returned, the path has been
  // asked for, with the tick flag already cleared.
  ASSERT_EQ(files.asked, std::vector<std::string>{"save"});
  EXPECT_FALSE(files.inTickWhenAsked[0]);
  waitForSave();
  EXPECT_TRUE(QFile::exists(file("deferred.kestrelle")));
}

TEST_F(WorldFilesWindow, ASaveAskedForDuringASeedingRunsWhenTheSeedingEnds) {
  std::vector<std::string> askedDuringSeeding{"not asked yet"};
  // Stands in for the seeding and clicks Save from within it, as a user could while a long seeding
  // handles events. The questions are copied at once, to show that none was asked before the
  // seeding ended.
  fixture.window.population.seed = [&](Simulation&, double, const SeedingProgress&) {
    fixture.window.worldFiles->mFileSaveClick();
    askedDuringSeeding = files.asked;
    return 0.0;
  };
  fixture.dialogs.answers = {QStringLiteral("5")};
  files.paths = {file("after-seeding.kestrelle")};
  fixture.window.cmdAddPlantsClick();
  EXPECT_TRUE(askedDuringSeeding.empty());
  // Checked before waiting: the put-off save has to start as part of the command that seeded, not
  // at some later event.
  EXPECT_EQ(files.asked, std::vector<std::string>{"save"});
  waitForSave();
  EXPECT_TRUE(QFile::exists(file("after-seeding.kestrelle")));
}

// A zoom key during the seeding changes the zoom at once and lays the view out when the seeding
// ends; the save asked for before it must write a world whose active window fits its zoom.
TEST_F(WorldFilesWindow, ASaveWaitingBehindAZoomDuringASeedingWritesAWorldThatOpens) {
  // The save is asked for before the zoom key, so carrying out the waiting work in the order it
  // came would write the new zoom factor with the active window of the old one.
  fixture.window.population.seed = [&](Simulation&, double, const SeedingProgress&) {
    fixture.window.worldFiles->mFileSaveClick();
    QKeyEvent zoomIn(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier);
    fixture.window.picLifeKeyDown(&zoomIn);
    return 0.0;
  };
  fixture.dialogs.answers = {QStringLiteral("5")};
  files.paths = {file("zoomed.kestrelle")};
  fixture.window.cmdAddPlantsClick();
  ASSERT_EQ(files.asked, std::vector<std::string>{"save"});
  waitForSave();

  SeededRandom otherRandom(3);
  ManualClock otherClock(0);
  // Loaded into a second world, so that the file has to be sound by itself and the window's own
  // state cannot help it.
  Simulation other(otherRandom, otherClock);
  WorldFileExtras extras;
  const auto error = loadWorldFile(file("zoomed.kestrelle").toStdString(), other, otherRandom, extras);
  EXPECT_FALSE(error) << *error;
  EXPECT_EQ(other.zoomFactor, fixture.sim.zoomFactor);
}

TEST_F(WorldFilesWindow, FailuresAreShownAndTheWorldGoesOn) {
  const uint64_t before = computeStateHash(fixture.sim);
  // An ordinary file named "plain" makes the second path below fail in another way: there a file
  // stands where a folder is needed, while in the first the folder is missing.
  QFile plain(file("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  for (const char* path : {"no/such/folder/w.kestrelle", "plain/w.kestrelle"}) {
    files.errors.clear();
    files.paths = {file(path)};
    fixture.window.worldFiles->mFileSaveClick();
    // The save's own process finds the failure; the window shows it when that process has ended.
    EXPECT_TRUE(fixture.window.worldFiles->saving());
    // No events have been handled since the click, so the window cannot have been told of the
    // failure yet.
    EXPECT_TRUE(files.errors.isEmpty());
    waitForSave();
    ASSERT_EQ(files.errors.size(), 1) << path;
    EXPECT_TRUE(files.errors[0].startsWith(QStringLiteral("Cannot save the world to")))
        << files.errors[0].toStdString();
    // A save that failed must not make its path the world's file in the status line.
    EXPECT_FALSE(fixture.window.runControl->statusText().contains(QStringLiteral("w.kestrelle"))) << path;
  }

  QFile junk(file("junk.kestrelle"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("no world here");
  junk.close();
  files.errors.clear();
  files.paths = {file("junk.kestrelle")};
  fixture.window.worldFiles->mFileOpenClick();
  ASSERT_EQ(files.errors.size(), 1);
  EXPECT_TRUE(files.errors[0].contains(QStringLiteral("junk.kestrelle"))) << files.errors[0].toStdString();
  // Compared after two failed saves and one failed opening, so none of the three may have touched
  // the world.
  EXPECT_EQ(computeStateHash(fixture.sim), before);
}

// A save holds the world only while its process is forked off: the world runs on while the file
// is written, and the file holds the world as it was when the save was asked for. The whole
// grid is written whatever the population, so a few thousand organisms make a full-size save.
TEST_F(WorldFilesWindow, TheWorldRunsOnWhileItIsSavedAndTheFileHoldsItsStart) {
  // The active window has to be computed again after the zoom factor changes, and before the world
  // is filled, so that the two fit each other when the file is written.
  fixture.sim.zoomFactor = 1;
  computeActiveWindow(fixture.sim);
  startHeadlessWorld(fixture.sim, 5'400, 600);
  ASSERT_GT(fixture.sim.population, 5'400);
  WorldFiles& worldFiles = *fixture.window.worldFiles;
  RunControl& run = *fixture.window.runControl;
  // A wall clock the test moves by hand. It starts an hour ahead, so that notices from the
  // start-up have run out and the status line depends on the save alone.
  auto wall = std::chrono::steady_clock::now() + std::chrono::hours(1);
  run.wallTime = [&] { return wall; };
  int ticksWhileSaving = 0;
  // Wraps the hook that is already there and calls it first, so the window goes on with its own
  // work after a tick. The old hook is captured by value before the assignment replaces it.
  run.afterTick = [&, previous = run.afterTick] {
    previous();
    ticksWhileSaving += worldFiles.saving();
  };
  const uint64_t atSave = computeStateHash(fixture.sim);
  const uint64_t ticksAtSave = run.ticks();
  files.paths = {file("large.kestrelle")};
  worldFiles.mFileSave->trigger();
  tick(3);
  // One tick is enough: how many fall within the save depends on the machine, as the save may end
  // before the third.
  EXPECT_GE(ticksWhileSaving, 1);
  EXPECT_EQ(run.ticks(), ticksAtSave + 3);
  const uint64_t ranOn = computeStateHash(fixture.sim);
  ASSERT_NE(ranOn, atSave);

  waitForSave();
  EXPECT_TRUE(files.errors.isEmpty()) << files.errors.join(' ').toStdString();
  // Three ticks have run since the save was asked for, and none of them may be in the file. The
  // next line checks the other side: the save did not set the running world back.
  EXPECT_EQ(hashOfFile(file("large.kestrelle")), atSave);
  EXPECT_EQ(computeStateHash(fixture.sim), ranOn);
  EXPECT_EQ(fileField(run.statusText()), QStringLiteral("Saved large.kestrelle"));
  // After five seconds the notice gives way to the file's name, and the mark behind it stands for
  // the three ticks.
  wall += std::chrono::seconds(5);
  run.refreshStatus();
  // The ticks run after the save's start are not in the file.
  EXPECT_EQ(fileField(run.statusText()), QStringLiteral("large.kestrelle *"));
}

/// Something asked for while a save runs, which waits for the save's end before it goes on.
struct WhileSaving {
  const char* name;
  // A plain function pointer, so the lambdas below cannot capture and get the test itself as their
  // argument.
  void (*ask)(WorldFilesWindow&);
  bool stillSaving;       ///< a save of its own runs after it
  // What the last field of the status line reads as soon as the request returns, before any
  // further wait.
  const char* statusAfter;
  const char* heldAfter;  ///< the file that ends up with the world as it was when it was asked for
  bool opensOther;        ///< the world runs on as the one in "other.kestrelle"
};

struct ASaveInProgress : WorldFilesWindow, ::testing::WithParamInterface<WhileSaving> {};

TEST_P(ASaveInProgress, EndsBeforeWhatComesNextAndLeavesItsFileWhole) {
  const WhileSaving& c = GetParam();
  WorldFiles& worldFiles = *fixture.window.worldFiles;
  worldFiles.enableAutosave(folder.path());
  // Written directly and not through the menu, so that the window does not take this file for its
  // document. No error returned means it was written.
  ASSERT_FALSE(saveWorldFile(file("other.kestrelle").toStdString(), fixture.sim, random, {}));
  const uint64_t other = computeStateHash(fixture.sim);
  tick(5);
  const uint64_t atSave = computeStateHash(fixture.sim);
  files.paths = {file("first.kestrelle")};
  worldFiles.mFileSave->trigger();
  // The save has to be still unreported here, or the request below would have nothing to wait for.
  ASSERT_TRUE(worldFiles.saving());
  // A pan changes the world without letting the window handle its events.
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  fixture.window.picLifeKeyDown(&right);
  // There are now three different worlds: the one in other.kestrelle, the one the first save took
  // five ticks later, and the one after the pan. Each has to end up in its own file.
  const uint64_t asked = computeStateHash(fixture.sim);
  ASSERT_NE(asked, atSave);

  c.ask(*this);
  EXPECT_EQ(worldFiles.saving(), c.stillSaving);
  EXPECT_EQ(fileField(fixture.window.runControl->statusText()), QString::fromUtf8(c.statusAfter));
  waitForSave();
  EXPECT_TRUE(files.errors.isEmpty()) << files.errors.join(' ').toStdString();
  // Read after the request has done its work, which shows that the second save or the opening did
  // not disturb the first file.
  EXPECT_EQ(hashOfFile(file("first.kestrelle")), atSave);
  EXPECT_EQ(hashOfFile(file(c.heldAfter)), asked);
  EXPECT_EQ(computeStateHash(fixture.sim) == other, c.opensOther);
}

INSTANTIATE_TEST_SUITE_P(
    WorldFilesWindow, ASaveInProgress,
    ::testing::Values(WhileSaving{"SaveAgain",
                                  [](WorldFilesWindow& t) {
                                    // A path is asked for although the save to first.kestrelle is
                                    // under way. The second save starts once the first has been
                                    // reported, so the notice still names the first.
                                    t.files.paths = {t.file("second.kestrelle")};
                                    t.fixture.window.worldFiles->mFileSave->trigger();
                                  },
                                  true, "Saved first.kestrelle", "second.kestrelle", false},
                      WhileSaving{"Close", [](WorldFilesWindow& t) { EXPECT_TRUE(t.fixture.window.close()); }, false,
                                  "Saved first.kestrelle", "last-session.kestrelle", false},
                      WhileSaving{"Open",
                                  [](WorldFilesWindow& t) {
                                    // Opening leaves two things to check: the running world
                                    // becomes the one in other.kestrelle, and the one it replaces
                                    // is being written to the last session, so a save is still
                                    // running.
                                    t.files.paths = {t.file("other.kestrelle")};
                                    t.fixture.window.worldFiles->mFileOpen->trigger();
                                  },
                                  // The world left is kept as the last session while the opened one runs.
                                  true, "other.kestrelle", "last-session.kestrelle", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a folder for the last session the world cannot be kept quietly, so closing asks.
TEST_F(WorldFilesWindow, ClosingAWorldThatCannotBeKeptAsksAfterAMinuteOfEvolution) {
  // These tests use 6001 ticks for just over a minute of evolution, the point from which giving up
  // a world is worth a question.
  tick(6001);
  files.unsavedChoice = WorldFileDialogs::UnsavedChoice::Cancel;
  // Cancel has to make the close itself fail, so the window stays and can be closed again below.
  EXPECT_FALSE(fixture.window.close());
  files.unsavedChoice = WorldFileDialogs::UnsavedChoice::Save;
  files.paths = {file("closing.kestrelle")};
  EXPECT_TRUE(fixture.window.close());
  EXPECT_TRUE(QFile::exists(file("closing.kestrelle")));
  // The second "unsaved" is followed by "save", because this world has no file yet and Save must
  // first ask where to write.
  EXPECT_EQ(files.asked, (std::vector<std::string>{"unsaved", "unsaved", "save"}));
}

/// How the world came to be the one running when the window closes.
struct ClosingCase {
  const char* name;
  // Runs once automatic saves are on, and before the minute of evolution.
  void (*prepare)(WorldFilesWindow&);
  bool asks;  ///< whether closing after a minute of evolution asks
};

struct ClosingAsks : WorldFilesWindow, ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingAsks, OnlyAboutAWorldTheUserSavedOrOpenedAndKeepsEveryOtherQuietly) {
  WorldFiles& worldFiles = *fixture.window.worldFiles;
  worldFiles.enableAutosave(folder.path());
  GetParam().prepare(*this);
  // Drops the questions asked while preparing, such as the path of the first save, so that only
  // those of the close are counted.
  files.asked.clear();
  tick(6001);
  files.unsavedChoice = WorldFileDialogs::UnsavedChoice::Cancel;
  if (GetParam().asks) {
    // Depends on the case: opening a world has already stored the one it replaced as the last
    // session, while a plain save has not. Both the presence and the content must survive a
    // cancelled close.
    const bool keptBefore = QFile::exists(worldFiles.lastSessionPath());
    const uint64_t lastSession = keptBefore ? hashOfFile(worldFiles.lastSessionPath()) : 0;
    EXPECT_FALSE(fixture.window.close());
    ASSERT_EQ(files.asked, std::vector<std::string>{"unsaved"});
    EXPECT_TRUE(files.questions.last().contains(QStringLiteral("\"doc.kestrelle\""))) << files.questions.last().toStdString();
    // A cancelled close leaves the last session as it was.
    ASSERT_EQ(QFile::exists(worldFiles.lastSessionPath()), keptBefore);
    if (keptBefore) {
      EXPECT_EQ(hashOfFile(worldFiles.lastSessionPath()), lastSession);
    }
    // Save writes to the user's file without asking where.
    files.unsavedChoice = WorldFileDialogs::UnsavedChoice::Save;
    const uint64_t closing = computeStateHash(fixture.sim);
    EXPECT_TRUE(fixture.window.close());
    EXPECT_EQ(files.asked, (std::vector<std::string>{"unsaved", "unsaved"}));
    // Read without waiting, so the close may not return before the file is complete.
    EXPECT_EQ(hashOfFile(file("doc.kestrelle")), closing);
  } else {
    const uint64_t closing = computeStateHash(fixture.sim);
    EXPECT_TRUE(fixture.window.close());
    EXPECT_TRUE(files.asked.empty());
    // In the quiet case the whole safeguard is this file: no question was asked, so the last
    // session must hold exactly the world that was closed.
    EXPECT_EQ(hashOfFile(worldFiles.lastSessionPath()), closing);
  }
}

INSTANTIATE_TEST_SUITE_P(
    WorldFilesWindow, ClosingAsks,
    ::testing::Values(ClosingCase{"NothingSavedOrOpened", [](WorldFilesWindow&) {}, false},
                      ClosingCase{"SavedByTheUser",
                                  [](WorldFilesWindow& t) {
                                    t.files.paths = {t.file("doc.kestrelle")};
                                    t.fixture.window.worldFiles->mFileSave->trigger();
                                  },
                                  true},
                      ClosingCase{"OpenedByTheUser",
                                  [](WorldFilesWindow& t) {
                                    // Saved past the menu, so that it is the opening below, and
                                    // not a save, which makes doc.kestrelle the user's document.
                                    ASSERT_FALSE(saveWorldFile(t.file("doc.kestrelle").toStdString(), t.fixture.sim,
                                                               t.random, {}));
                                    t.files.paths = {t.file("doc.kestrelle")};
                                    t.fixture.window.worldFiles->mFileOpen->trigger();
                                    t.waitForSave();  // the world it replaced, kept as the last session
                                  },
                                  true},
                      ClosingCase{"SavedThenRestarted",
                                  [](WorldFilesWindow& t) {
                                    t.files.paths = {t.file("doc.kestrelle")};
                                    t.fixture.window.worldFiles->mFileSave->trigger();
                                    // The new world no longer belongs to doc.kestrelle, so closing
                                    // it must not ask about that file. The recorder in place of
                                    // the seeding adds nothing here either, hence the call that
                                    // follows.
                                    t.fixture.window.postInitialize(3);
                                    startHeadlessWorld(t.fixture.sim, 30, 6);
                                  },
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

/// What Open World (Ctrl+O) does to the running world, asked or not.
struct OpenCase {
  const char* name;
  bool document;  ///< the running world was saved by the user
  // Used only if the question comes up. In the case without a document it is Cancel, and the world
  // is replaced all the same, which shows that nothing was asked.
  WorldFileDialogs::UnsavedChoice choice;
  bool replaced;
};

struct OpenWorldKey : WorldFilesWindow, ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenWorldKey, NeverLosesTheRunningWorld) {
  const OpenCase& c = GetParam();
  WorldFiles& worldFiles = *fixture.window.worldFiles;
  RunControl& run = *fixture.window.runControl;
  auto wall = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  // The window takes its wall time from here, so the notice of a save can be made to run out
  // without waiting.
  run.wallTime = [&] { return wall; };
  fixture.window.show();
  // Shortcuts reach an active window, so the key press below would be lost without this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fixture.window));
  worldFiles.enableAutosave(folder.path());
  ASSERT_FALSE(saveWorldFile(file("other.kestrelle").toStdString(), fixture.sim, random, {}));
  const uint64_t other = computeStateHash(fixture.sim);
  if (c.document) {
    files.paths = {file("doc.kestrelle")};
    worldFiles.mFileSave->trigger();
  }
  tick(6001);
  // Taken just before the key press. In each case this world must still be found afterwards:
  // running, or as the last session, and with Save in the document as well.
  const uint64_t running = computeStateHash(fixture.sim);
  const uint64_t ticks = run.ticks();
  files.asked.clear();
  files.unsavedChoice = c.choice;
  files.paths = {file("other.kestrelle")};
  QTest::keyClick(&fixture.window, Qt::Key_O, Qt::ControlModifier);

  // The path comes first and the question about unsaved changes second, so a user who picks no
  // file is not asked about the running world.
  const auto expectedQuestions =
      c.document ? std::vector<std::string>{"open", "unsaved"} : std::vector<std::string>{"open"};
  EXPECT_EQ(files.asked, expectedQuestions);
  EXPECT_TRUE(files.errors.isEmpty()) << files.errors.join(' ').toStdString();
  wall += std::chrono::seconds(5);  // past the notice of the save
  run.refreshStatus();
  if (!c.replaced) {
    // After Cancel the world, its tick count and its mark are as they were, although a file had
    // already been picked.
    EXPECT_EQ(computeStateHash(fixture.sim), running);
    EXPECT_EQ(run.ticks(), ticks);
    EXPECT_EQ(fileField(run.statusText()), QStringLiteral("doc.kestrelle *"));
    return;
  }
  EXPECT_EQ(computeStateHash(fixture.sim), other);
  EXPECT_EQ(fileField(run.statusText()), QStringLiteral("other.kestrelle"));
  if (c.choice == WorldFileDialogs::UnsavedChoice::Save) {
    // The file must hold the 6001 ticks too, not just the state of the first save.
    EXPECT_EQ(hashOfFile(file("doc.kestrelle")), running);
  }
  // Whatever the answer, the world left is the last session.
  worldFiles.mFileReopen->trigger();
  EXPECT_EQ(computeStateHash(fixture.sim), running);
  // The tick count has to come back with the cells, or the reopened world would go on from the
  // count of the one that was opened.
  EXPECT_EQ(run.ticks(), ticks);
}

INSTANTIATE_TEST_SUITE_P(
    WorldFilesWindow, OpenWorldKey,
    ::testing::Values(OpenCase{"NoFileKeptQuietly", false, WorldFileDialogs::UnsavedChoice::Cancel, true},
                      OpenCase{"DocumentCancelled", true, WorldFileDialogs::UnsavedChoice::Cancel, false},
                      OpenCase{"DocumentDiscarded", true, WorldFileDialogs::UnsavedChoice::Discard, true},
                      OpenCase{"DocumentSaved", true, WorldFileDialogs::UnsavedChoice::Save, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldFilesWindow, QuitWithCtrlQAsksAsClosingDoes) {
  fixture.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fixture.window));
  fixture.window.worldFiles->enableAutosave(folder.path());
  files.paths = {file("doc.kestrelle")};
  fixture.window.worldFiles->mFileSave->trigger();
  tick(6001);
  files.asked.clear();
  files.unsavedChoice = WorldFileDialogs::UnsavedChoice::Cancel;
  QTest::keyClick(&fixture.window, Qt::Key_Q, Qt::ControlModifier);
  // Still visible after Cancel; the same key with Discard then closes the window, so the question
  // has to come up both times.
  EXPECT_TRUE(fixture.window.isVisible());
  files.unsavedChoice = WorldFileDialogs::UnsavedChoice::Discard;
  QTest::keyClick(&fixture.window, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(fixture.window.isVisible());
  EXPECT_EQ(files.asked, (std::vector<std::string>{"unsaved", "unsaved"}));
}

TEST_F(WorldFilesWindow, TheStatusLineNamesTheFileMarksUnsavedChangesAndTellsOfASave) {
  RunControl& run = *fixture.window.runControl;
  // An hour on: whatever the start-up said has gone.
  auto wall = std::chrono::steady_clock::now() + std::chrono::hours(1);
  run.wallTime = [&] { return wall; };
  // A change before there is any file: the line says Untitled, without a mark.
  tick(1);
  run.refreshStatus();
  EXPECT_EQ(fileField(run.statusText()), QStringLiteral("Untitled"));
  files.paths = {file("w.kestrelle")};
  fixture.window.worldFiles->mFileSave->trigger();
  waitForSave();
  EXPECT_EQ(fileField(run.statusLine->text()), QStringLiteral("Saved w.kestrelle"));
  tick(1);
  // The notice is still up after 3 seconds and gone after 3 + 2 = 5. The tick in between has
  // already changed the world, but its mark shows only when the notice makes room for it.
  wall += std::chrono::seconds(3);
  run.refreshStatus();
  EXPECT_EQ(fileField(run.statusLine->text()), QStringLiteral("Saved w.kestrelle"));
  wall += std::chrono::seconds(2);
  run.refreshStatus();
  EXPECT_EQ(fileField(run.statusLine->text()), QStringLiteral("w.kestrelle *"));

  files.paths = {file("w.kestrelle")};
  fixture.window.worldFiles->mFileOpen->trigger();
  // Opening takes the mark away, since world and file agree again; a single tick brings it back.
  EXPECT_EQ(fileField(run.statusText()), QStringLiteral("w.kestrelle"));
  tick(1);
  EXPECT_EQ(fileField(run.statusText()), QStringLiteral("w.kestrelle *"));
}

// Edits made while paused change the world as much as ticks do: the file gets its mark and the
// status line says what was done.
TEST_F(WorldFilesWindow, AnEditWhilePausedMarksTheFileAndTellsWhatChanged) {
  RunControl& run = *fixture.window.runControl;
  files.paths = {file("w.kestrelle")};
  // Checks the return value at once, since saveWorld reports success itself, unlike the menu
  // command, whose result comes later.
  ASSERT_TRUE(fixture.window.worldFiles->saveWorld(file("w.kestrelle")));
  run.mChkPause->trigger();
  // Drops whatever notice is up, so that the last field is the file's again.
  run.clearNotice();
  EXPECT_EQ(fileField(run.statusText()), QStringLiteral("w.kestrelle"));

  struct Edit {
    const char* name;
    std::function<void()> make;
    // A part of the text the status line must show after the edit.
    QString says;
    // False for the switch alone: the hash stays the same there, yet the file must get its mark,
    // so the mark cannot be worked out from the hash.
    bool changesCells = true;  ///< a switch changes the rules, not the cells the state hash covers
  };
  const Edit edits[] = {
      {"put-down",
       [&] {
         // Looks to the right along row 300 for a free cell, as the click is meant to put a
         // newborn down and not to land on a living organism. Cells are stored row by row, hence
         // row times width plus column.
         int column = 350;
         while (fixture.sim.world[std::size_t(300 * kWorldWidth + column)].isAlive()) ++column;
         const ViewScale scale = fixture.window.viewPainter().drawingScale();
         // Turns the cell into a point of the view: a column 10 to the right of viewMinX at 1.5
         // pixels a cell lies 15 pixels in. The corner of the contents is added because mouse
         // positions count from the widget's edge, border included.
         const QPointF at = QPointF((column - fixture.sim.viewMinX) * scale.pixelsPerCellX,
                                    (300 - fixture.sim.viewMinY) * scale.pixelsPerCellY) +
                            fixture.window.picLife->contentsRect().topLeft();
         QMouseEvent press(QEvent::MouseButtonPress, at, fixture.window.picLife->mapToGlobal(at), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
         fixture.window.picLifeMouseDown(&press);
       },
       QStringLiteral("Put down a newborn with an empty genome at")},
      {"switch", [&] { fixture.window.ruleItemClick(Rule::NoFatalHunger); }, QStringLiteral(": on"), false},
      {"count",
       [&] {
         // Real seeding in place of the recorder, so that plants are added and the cells do
         // change.
         fixture.window.population.seed = seedOrganisms;
         fixture.dialogs.answers.push_back(QStringLiteral("3"));
         fixture.window.cmdAddPlantsClick();
       },
       QStringLiteral("Added 3 plants")},
  };
  for (const Edit& edit : edits) {
    // Saved anew before each edit, so that a mark seen afterwards comes from this edit and not
    // from the one before.
    ASSERT_TRUE(fixture.window.worldFiles->saveWorld(file("w.kestrelle")));
    run.clearNotice();
    const uint64_t before = computeStateHash(fixture.sim);
    edit.make();
    EXPECT_EQ(computeStateHash(fixture.sim) != before, edit.changesCells) << edit.name;
    run.refreshStatus();
    const QString status = run.statusText();
    EXPECT_TRUE(status.contains(edit.says)) << edit.name << ": " << status.toStdString();
    EXPECT_TRUE(status.endsWith(QStringLiteral("w.kestrelle *"))) << edit.name << ": " << status.toStdString();
  }
}

// Save writes the document's file at once; Save As asks.
TEST_F(WorldFilesWindow, SaveRewritesTheOpenedWorldsFileWithoutAskingAndSaveAsAsks) {
  files.paths = {file("w.kestrelle")};
  fixture.window.worldFiles->mFileSave->trigger();  // no file yet: it asks
  waitForSave();
  files.paths = {file("w.kestrelle")};
  fixture.window.worldFiles->mFileOpen->trigger();
  // Forgets the questions of the first save and the opening; from here on the world has a file.
  files.asked.clear();
  tick(30);
  fixture.window.show();
  fixture.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fixture.window));
  QTest::keyClick(&fixture.window, Qt::Key_S, Qt::ControlModifier);
  waitForSave();
  // No path was left for a dialog either, so a save that asked would have had nothing to write to.
  EXPECT_TRUE(files.asked.empty());
  EXPECT_TRUE(files.errors.isEmpty()) << files.errors.join(' ').toStdString();
  EXPECT_EQ(fileField(fixture.window.runControl->statusText()), QStringLiteral("Saved w.kestrelle"));
  EXPECT_EQ(hashOfFile(file("w.kestrelle")), computeStateHash(fixture.sim));

  files.paths = {file("other.kestrelle")};
  // The same key with Shift asks although the document has a file. The first file is not written
  // again, as the new path goes to the new one.
  QTest::keyClick(&fixture.window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  waitForSave();
  EXPECT_EQ(files.asked, std::vector<std::string>{"save"});
  EXPECT_TRUE(QFile::exists(file("other.kestrelle")));
}

// Restarting a document after a minute of unsaved evolution asks, as opening another world does.
TEST_F(WorldFilesWindow, RestartingAnEvolvedDocumentAsksFirst) {
  fixture.window.population.seed = seedOrganisms;
  ASSERT_TRUE(fixture.window.worldFiles->saveWorld(file("w.kestrelle")));
  tick(6001);
  const uint64_t evolved = computeStateHash(fixture.sim);
  files.unsavedChoice = WorldFileDialogs::UnsavedChoice::Cancel;
  // The restart has a question of its own, the number to start with, and its answer waits here in
  // case the restart gets that far.
  fixture.dialogs.answers.push_back(QStringLiteral("5"));
  fixture.window.cmdRestartClick();
  EXPECT_EQ(files.asked, std::vector<std::string>{"unsaved"});
  EXPECT_EQ(computeStateHash(fixture.sim), evolved);  // Cancel: the world stays

  files.unsavedChoice = WorldFileDialogs::UnsavedChoice::Save;
  fixture.dialogs.answers.push_back(QStringLiteral("5"));
  fixture.window.cmdRestartClick();
  // Read straight after the click, so the save must be complete before the restart clears the
  // world.
  EXPECT_EQ(hashOfFile(file("w.kestrelle")), evolved);  // saved before it was replaced
  EXPECT_NE(computeStateHash(fixture.sim), evolved);
  EXPECT_TRUE(fixture.window.runControl->statusText().contains(QStringLiteral("Restarted with")));
}

TEST_F(WorldFilesWindow, AFailedAutosaveIsShownUntilOneSucceeds) {
  WorldFiles& worldFiles = *fixture.window.worldFiles;
  RunControl& run = *fixture.window.runControl;
  const QString failed = QStringLiteral("Autosave failed");
  worldFiles.enableAutosave(folder.path());
  // A folder with the very name of the automatic save makes writing fail without touching
  // permissions.
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("autosave.kestrelle")));  // a folder in the save's place
  tick(1);
  worldFiles.autosave();
  waitForSave();
  EXPECT_EQ(fileField(run.statusText()), failed);
  ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("autosave.kestrelle")));
  // Nothing but a save that succeeds takes the failure off the line here, so the second one runs
  // once the folder is out of the way.
  worldFiles.autosave();
  waitForSave();
  EXPECT_FALSE(run.statusText().contains(failed)) << run.statusText().toStdString();
  EXPECT_TRUE(QFile::exists(worldFiles.autosavePath()));

  QFile plain(file("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  // The parent is an ordinary file, so the folder cannot be made. This has to show at once,
  // without waiting for the first automatic save to fail.
  worldFiles.enableAutosave(file("plain/autosaves"));  // a folder that cannot be made
  EXPECT_EQ(fileField(run.statusText()), failed);
}

/// Another run of the program started with automatic saves in `folder`, up to its activation.
struct LaterStart {
  // Saving automatically is switched on before the activation, as the offer to restore must come
  // before the window seeds a world of its own. Without a valid date the window keeps its own
  // clock.
  LaterStart(const QString& folder, uint64_t seed, bool restore = true, const QDateTime& now = {}) : random(seed) {
    files.restore = restore;
    fixture.window.worldFiles->setDialogs(&files);
    if (now.isValid()) fixture.window.worldFiles->now = [now] { return now; };
    fixture.window.worldFiles->enableAutosave(folder);
    fixture.loadAndLayOut();
    fixture.window.formActivate();
  }
  // The order matters as in WorldFilesWindow: the fixture is built on the generator.
  SeededRandom random;
  WindowFixture fixture{random};
  CannedFileDialogs files;
};

TEST_F(WorldFilesWindow, ClosingKeepsTheLastSessionWhichReopenBringsBackExactly) {
  WorldFiles& worldFiles = *fixture.window.worldFiles;
  worldFiles.enableAutosave(folder.path());
  // The folder is known but holds no session yet, so there is nothing to reopen.
  EXPECT_FALSE(worldFiles.mFileReopen->isEnabled());
  tick(30);
  const uint64_t closed = computeStateHash(fixture.sim);
  const uint64_t ticks = fixture.window.runControl->ticks();
  EXPECT_TRUE(fixture.window.close());
  // A world without a file is kept quietly, so the close raises no question.
  EXPECT_TRUE(files.asked.empty());

  // Another seed, so that the new window's world differs from the closed one and reopening has
  // something to change.
  LaterStart next(folder.path(), 3);
  EXPECT_TRUE(next.files.asked.empty()) << "the last run closed cleanly";
  WorldFiles& nextFiles = *next.fixture.window.worldFiles;
  ASSERT_TRUE(nextFiles.mFileReopen->isEnabled());
  const uint64_t fresh = computeStateHash(next.fixture.sim);
  ASSERT_NE(fresh, closed);
  nextFiles.mFileReopen->trigger();
  EXPECT_EQ(computeStateHash(next.fixture.sim), closed);
  // The closed world had run 30 ticks while this window has run none, so the count has to come
  // from the file.
  EXPECT_EQ(next.fixture.window.runControl->ticks(), ticks);
  EXPECT_EQ(fileField(next.fixture.window.runControl->statusText()), QStringLiteral("Untitled"));
  // The world it replaced is the last session in its turn.
  nextFiles.mFileReopen->trigger();
  // Reopening swaps the two: the world being left is read or kept before its place in the last
  // session is overwritten, so doing it twice leads back to the start.
  EXPECT_EQ(computeStateHash(next.fixture.sim), fresh);
  EXPECT_TRUE(next.files.asked.empty());
  EXPECT_TRUE(next.files.errors.isEmpty()) << next.files.errors.join(' ').toStdString();
}

TEST_F(WorldFilesWindow, ARunThatDidNotCloseCleanlyIsOfferedItsAutosaveWithWhenTickAndPopulation) {
  const QDateTime savedAt(QDate(2026, 5, 4), QTime(10, 30), Qt::UTC);
  // Fixes the time written with the automatic save, so that the question of the next start can be
  // compared word for word.
  fixture.window.worldFiles->now = [&] { return savedAt; };
  fixture.window.worldFiles->enableAutosave(folder.path());
  tick(5);
  fixture.window.worldFiles->autosave();
  waitForSave();
  const uint64_t autosaved = computeStateHash(fixture.sim);
  // Collected from the running world without a tick since the save, so these are the facts the
  // file must report.
  const AutosaveFacts facts{savedAt, fixture.window.runControl->ticks(), fixture.sim.population};
  ASSERT_GT(facts.population, 0);
  ASSERT_TRUE(QFile::exists(fixture.window.worldFiles->autosavePath()));

  // The first window never closes: the next start finds its mark.
  const QDateTime later = savedAt.addSecs(12 * 60);
  LaterStart next(folder.path(), 3, true, later);
  EXPECT_EQ(next.files.asked, std::vector<std::string>{"restore"});
  const QString question = next.files.questions.value(0);
  // The whole wording is compared first; the parts below then make sure that the expected text
  // itself names the tick, the population and the age.
  EXPECT_EQ(question, restoreQuestion(facts, later));
  for (const QString& part : {QStringLiteral("tick %1").arg(facts.tick),
                              QStringLiteral("population of %1").arg(facts.population),
                              QStringLiteral("(12 minutes ago)")})
    EXPECT_TRUE(question.contains(part)) << question.toStdString();
  EXPECT_EQ(computeStateHash(next.fixture.sim), autosaved);
  EXPECT_TRUE(next.fixture.calls.empty()) << "a restored world is not seeded";
  // A clean close takes back the mark of a running session, so the third start has nothing to
  // offer.
  EXPECT_TRUE(next.fixture.window.close());

  LaterStart third(folder.path(), 4);
  EXPECT_TRUE(third.files.asked.empty()) << "the last run closed cleanly";
}

/// A run that saved automatically and did not close, then a second run that ended as given,
/// then a third: only the second run's own automatic save may be offered to the third.
struct EarlierRuns {
  const char* name;
  bool firstClosesCleanly;
  // Without effect when the first run closed cleanly, as the second is then not asked.
  bool secondRestores;  ///< the second run's answer, when it is asked
  bool thirdOffered;
};

// Plays three runs on one folder. The first is the fixture's own window, the other two are
// LaterStart windows.
struct StaleAutosave : WorldFilesWindow, ::testing::WithParamInterface<EarlierRuns> {};

TEST_P(StaleAutosave, IsNotOfferedAfterACrashBeforeTheFirstAutosaveOfTheRun) {
  const EarlierRuns& runs = GetParam();
  fixture.window.worldFiles->enableAutosave(folder.path());
  tick(5);
  fixture.window.worldFiles->autosave();
  waitForSave();
  const uint64_t autosaved = computeStateHash(fixture.sim);
  if (runs.firstClosesCleanly) {
    // Otherwise the window simply stays open, which looks to the next start like a run that
    // crashed.
    ASSERT_TRUE(fixture.window.close());
  }

  // Lives until the end of the test and is not closed, so the third run finds the folder as a
  // crash would have left it.
  const LaterStart second(folder.path(), 3, runs.secondRestores);
  EXPECT_EQ(second.files.asked.size(), runs.firstClosesCleanly ? 0u : 1u);
  // The second run ends without closing, before it saved automatically.
  LaterStart third(folder.path(), 4);
  EXPECT_EQ(third.files.asked.size(), runs.thirdOffered ? 1u : 0u);
  if (runs.thirdOffered) {
    // The second run made no automatic save of its own, so what the third is offered must be the
    // world the second had restored.
    EXPECT_EQ(computeStateHash(third.fixture.sim), autosaved);
  }
}

// A declined offer must not come back after a crash, while an accepted one must: there the second
// run was going on with that world and would lose it otherwise.
INSTANTIATE_TEST_SUITE_P(WorldFilesWindow, StaleAutosave,
                         ::testing::Values(EarlierRuns{"CleanEndThenCrash", true, false, false},
                                           EarlierRuns{"RestoreDeclinedThenCrash", false, false, false},
                                           EarlierRuns{"RestoredThenCrash", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
