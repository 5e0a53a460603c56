#include "simulation/headless_run.h"
#include "core/observation.h"
#include "core/state_hash.h"
#include "simulation/world_file.h"
#include "tests/ui/window_fixture.h"
#include "ui/run_control.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
/// Answers the File menu's questions from canned answers and records what was asked.
class CannedFileDialogs : public WorldFileDialogs {
public:
  QString askSavePath(const QString&) override { return next("save"); }
  QString askOpenPath() override { return next("open"); }
  void showError(const QString& message) override { errors.push_back(message); }
  UnsavedChoice askUnsavedChanges() override {
    asked.push_back("unsaved");
    return unsavedChoice;
  }
  bool askRestoreAutosave() override {
    asked.push_back("restore");
    return restore;
  }
  QString next(const char* question) {
    asked.push_back(question);
    inTickWhenAsked.push_back(sim && sim->scheduler.inTick);
    return paths.empty() ? QString() : paths.takeFirst();
  }
  QStringList paths, errors;
  std::vector<std::string> asked;
  std::vector<bool> inTickWhenAsked;
  UnsavedChoice unsavedChoice = UnsavedChoice::Cancel;
  bool restore = true;
  Simulation* sim = nullptr;
};

struct WorldFilesWindow : ::testing::Test {
  WorldFilesWindow() {
    fixture.window.worldFiles->setDialogs(&files);
    files.sim = &fixture.sim;
    fixture.loadAndLayOut();
    startHeadlessWorld(fixture.sim, 30, 6);
    // The test runs the ticks; the timer stays enabled, as ticks run only while it is.
    fixture.window.tmrMultiTask->start(1 << 30);
  }
  void tick(int n) {
    for (int i = 0; i < n; ++i) fixture.window.tmrMultiTaskTimer();
  }
  QString file(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

  SeededRandom random{17};
  WindowFixture fixture{random};
  CannedFileDialogs files;
  QTemporaryDir folder;
};

TEST_F(WorldFilesWindow, TheFileMenuComesBeforeOptionsWithItsShortcuts) {
  const QList<QAction*> menus = fixture.window.menuBar()->actions();
  ASSERT_GE(menus.size(), 2);
  EXPECT_EQ(menus[0]->text(), QStringLiteral("&File"));
  EXPECT_EQ(menus[1]->text(), QStringLiteral("&Options"));
  EXPECT_EQ(fixture.window.worldFiles->mFileSave->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  EXPECT_EQ(fixture.window.worldFiles->mFileOpen->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  EXPECT_EQ(fixture.window.mOptions->actions().size(), kRuleCount + 1);
}

TEST_F(WorldFilesWindow, OpeningASavedWorldBringsBackItsStateSwitchesAndClipboard) {
  tick(20);
  fixture.window.clipboardCell = fixture.sim.world[5];
  fixture.window.clipboardCell.genome = u"ab";
  fixture.window.ruleItemClick(Rule::NoFatalHunger);
  files.paths = {file("w.kestrelle")};
  fixture.window.worldFiles->mFileSaveClick();
  ASSERT_TRUE(files.errors.isEmpty()) << files.errors.join(' ').toStdString();
  const uint64_t saved = computeStateHash(fixture.sim);
  const bool hungerSwitch = fixture.sim.rules[Rule::NoFatalHunger];
  const uint64_t ticksAtSave = fixture.window.runControl->ticks();
  ASSERT_EQ(ticksAtSave, 20u);

  tick(20);
  ASSERT_NE(computeStateHash(fixture.sim), saved);
  fixture.window.ruleItemClick(Rule::NoFatalHunger);
  fixture.window.clipboardCell = LifeCell{};
  int column = -1, row = -1;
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

TEST_F(WorldFilesWindow, ACommandDuringATickWaitsForTheTickToEnd) {
  bool insideTick = false;
  std::vector<std::string> askedInsideTick{"not asked yet"};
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
  ASSERT_EQ(files.asked, std::vector<std::string>{"save"});
  EXPECT_FALSE(files.inTickWhenAsked[0]);
  EXPECT_TRUE(QFile::exists(file("deferred.kestrelle")));
}

TEST_F(WorldFilesWindow, ASaveAskedForDuringASeedingRunsWhenTheSeedingEnds) {
  std::vector<std::string> askedDuringSeeding{"not asked yet"};
  fixture.window.population.seed = [&](Simulation&, double, const SeedingProgress&) {
    fixture.window.worldFiles->mFileSaveClick();
    askedDuringSeeding = files.asked;
    return 0.0;
  };
  fixture.dialogs.answers = {QStringLiteral("5")};
  files.paths = {file("after-seeding.kestrelle")};
  fixture.window.cmdAddPlantsClick();
  EXPECT_TRUE(askedDuringSeeding.empty());
  EXPECT_EQ(files.asked, std::vector<std::string>{"save"});
  EXPECT_TRUE(QFile::exists(file("after-seeding.kestrelle")));
}

// A zoom key during the seeding changes the zoom at once and lays the view out when the seeding
// ends; the save asked for before it must write a world whose active window fits its zoom.
TEST_F(WorldFilesWindow, ASaveWaitingBehindAZoomDuringASeedingWritesAWorldThatOpens) {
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

  SeededRandom otherRandom(3);
  ManualClock otherClock(0);
  Simulation other(otherRandom, otherClock);
  WorldFileExtras extras;
  const auto error = loadWorldFile(file("zoomed.kestrelle").toStdString(), other, otherRandom, extras);
  EXPECT_FALSE(error) << *error;
  EXPECT_EQ(other.zoomFactor, fixture.sim.zoomFactor);
}

TEST_F(WorldFilesWindow, FailuresAreShownAndTheWorldGoesOn) {
  const uint64_t before = computeStateHash(fixture.sim);
  files.paths = {file("no/such/folder/w.kestrelle")};
  fixture.window.worldFiles->mFileSaveClick();
  ASSERT_EQ(files.errors.size(), 1);
  EXPECT_TRUE(files.errors[0].startsWith(QStringLiteral("Cannot save the world to"))) << files.errors[0].toStdString();

  QFile junk(file("junk.kestrelle"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("no world here");
  junk.close();
  files.paths = {file("junk.kestrelle")};
  fixture.window.worldFiles->mFileOpenClick();
  ASSERT_EQ(files.errors.size(), 2);
  EXPECT_TRUE(files.errors[1].contains(QStringLiteral("junk.kestrelle"))) << files.errors[1].toStdString();
  EXPECT_EQ(computeStateHash(fixture.sim), before);
}

TEST_F(WorldFilesWindow, ClosingAfterAMinuteOfEvolutionAsksToSave) {
  fixture.window.formActivate();
  tick(6001);
  files.unsavedChoice = WorldFileDialogs::UnsavedChoice::Cancel;
  EXPECT_FALSE(fixture.window.close());
  files.unsavedChoice = WorldFileDialogs::UnsavedChoice::Save;
  files.paths = {file("closing.kestrelle")};
  EXPECT_TRUE(fixture.window.close());
  EXPECT_TRUE(QFile::exists(file("closing.kestrelle")));
  EXPECT_EQ(files.asked, (std::vector<std::string>{"unsaved", "unsaved", "save"}));
}

/// Another run of the program started with automatic saves in `folder`, up to its activation.
struct LaterStart {
  LaterStart(const QString& folder, uint64_t seed) : random(seed) {
    fixture.window.worldFiles->setDialogs(&files);
    fixture.window.worldFiles->enableAutosave(folder);
    fixture.loadAndLayOut();
    fixture.window.formActivate();
  }
  SeededRandom random;
  WindowFixture fixture{random};
  CannedFileDialogs files;
};

TEST_F(WorldFilesWindow, ARunThatDidNotCloseCleanlyIsOfferedItsAutosave) {
  fixture.window.worldFiles->enableAutosave(folder.path());
  fixture.window.formActivate();
  tick(5);
  fixture.window.worldFiles->autosave();
  const uint64_t autosaved = computeStateHash(fixture.sim);
  ASSERT_TRUE(QFile::exists(fixture.window.worldFiles->autosavePath()));

  // The first window never closes: the next start finds its mark.
  LaterStart next(folder.path(), 3);
  EXPECT_EQ(next.files.asked, std::vector<std::string>{"restore"});
  EXPECT_EQ(computeStateHash(next.fixture.sim), autosaved);
  EXPECT_TRUE(next.fixture.calls.empty()) << "a restored world is not seeded";
  EXPECT_TRUE(next.fixture.window.close());

  LaterStart third(folder.path(), 4);
  EXPECT_TRUE(third.files.asked.empty()) << "the last run closed cleanly";
}
}  // namespace
