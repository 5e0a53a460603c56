/*
 * Drives the real window with a seeded stream of random actions and stops at the first broken
 * rule. run() repeats act(), which runs ticks or a user command, and check() then examines the
 * simulation; at set intervals roundTrip() also saves the world and compares the file with the
 * running one. Each action first records itself with note(), because violation texts quote the
 * newest entry. Dialogs are answered by canned objects whose text or path is set just before the
 * command that opens them. Time moves by a manual clock that timerBeat() advances, while the
 * length of the run is measured in real time.
 */
#include "tools/soak/soak_driver.h"

#include "core/invariants.h"
#include "core/state_hash.h"
#include "core/world.h"
#include "organisms/seeding.h"
#include "sound/melodies.h"
#include "sound/tone_output.h"
#include "ui/form_life.h"
#include "simulation/world_round_trip.h"
#include "ui/run_control.h"
#include "ui/time_machine.h"
#include "ui/organism_inspector.h"
#include "ui/population_graph.h"
#include "ui/view_menu.h"
#include "ui/world_file_dialogs.h"
#include "ui/world_files.h"
#include "ui/world_view.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <random>

namespace {

/// Answers every dialog with the text the driver chose for it.
class CannedAnswers final : public TextInputDialogs {
public:
  // Returned for whatever is asked, so an action has to set it before it calls a command that
  // opens a text dialog. It keeps its last value until another action replaces it.
  QString answer;
  QString askText(const QString&, const QString&, const QString&) override { return answer; }
};

/// Answers the File menu with the path the driver chose and counts the errors it is shown.
class CannedFileDialogs final : public WorldFileDialogs {
public:
  // Serves both saving and opening. The answers below let an open go ahead without stopping at
  // unsaved changes, and turn down the offer to restore an autosave.
  QString path;
  int errors = 0;
  QString askSavePath(const QString&) override { return path; }
  QString askOpenPath() override { return path; }
  void showError(const QString&) override { ++errors; }
  UnsavedChoice askUnsavedChanges(const QString&) override { return UnsavedChoice::Discard; }
  bool askRestoreAutosave(const QString&) override { return false; }
};

// Mixes plain counts with zero, negatives, fractions, stray text, hexadecimal notation and very
// large values, so that the commands meet input they must refuse or limit as well as input they
// can use.
const std::array<const char*, 16> kCountTexts = {
    "1", "3", "25", "0", "-2", "abc", "3 apples", " 1 2", "&H10", "2.5", "", "-0", "1e300", "250000", "&HFFFF", "9e9"};
// The last entry lies beyond the range of a double, whose largest value is about 1.8e308.
const std::array<const char*, 7> kZoomTexts = {"2", "20", "20.5", "0.5", "x", "", "1e400"};

struct Key { int key; Qt::KeyboardModifiers modifiers; };
// The modifier is part of the case: minus appears once as a keypad key and once as a main keyboard
// key, since a handler can tell the two apart.
const std::array<Key, 17> kKeys = {{
    {Qt::Key_Left, Qt::NoModifier}, {Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier},
    {Qt::Key_Down, Qt::NoModifier}, {Qt::Key_1, Qt::KeypadModifier}, {Qt::Key_3, Qt::KeypadModifier},
    {Qt::Key_5, Qt::KeypadModifier}, {Qt::Key_7, Qt::KeypadModifier}, {Qt::Key_9, Qt::KeypadModifier},
    {Qt::Key_Plus, Qt::KeypadModifier}, {Qt::Key_Minus, Qt::KeypadModifier}, {Qt::Key_Equal, Qt::NoModifier},
    {Qt::Key_Minus, Qt::NoModifier}, {Qt::Key_Home, Qt::KeypadModifier}, {Qt::Key_A, Qt::NoModifier},
    {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_Clear, Qt::KeypadModifier},
}};

// This is the highest resident size so far, so it never falls during a run. Linux gives ru_maxrss
// in kilobytes, which the name and the division in progress() rely on.
long peakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class Soak {
public:
  // The canned dialogs, the seeding limit and the temporary folder are all in place before the
  // window is shown and activated, so nothing that happens from then on can wait for a person.
  explicit Soak(const SoakOptions& options)
      : options_(options), random_(options.seed), clock_(43200), sim_(random_, clock_), melodies_(silence_, clock_),
        form_(sim_, &answers_, &random_), choose_(uint32_t(options.seed * 2654435761u + 17)) {
    sim_.sounds = &melodies_;
    form_.worldFiles->setDialogs(&files_);
    // A huge count is cancelled after a few thousand organisms, as a user would press Cancel.
    form_.population.seed = [](Simulation& sim, double n, const SeedingProgress& progress) {
      // Returning false stops the seeding. At 4000 placed organisms the window's own progress
      // callback is no longer asked; below that it decides, and an empty callback counts as going
      // on.
      return seedOrganisms(sim, n, [&progress](double placed, double requested) {
        return placed < 4000 && (!progress || progress(placed, requested));
      });
    };
    // Keyframes every half simulated second, so that the Timeline has moments to go back to.
    form_.timeMachine->useSettings(
        std::make_unique<QSettings>(folder_.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat));
    form_.timeMachine->applySettings(0.5, 64);
    // Settings and autosaves go to a temporary folder, which keeps the run away from the user's
    // own files and is removed when the object is destroyed.
    form_.worldFiles->enableAutosave(folder_.filePath(QStringLiteral("session")));
    form_.show();
    QCoreApplication::processEvents();
    form_.formActivate();
  }

  SoakReport run() {
    const auto start = std::chrono::steady_clock::now();
    auto lastProgress = start;
    // The time and action limits are tested only between actions, so a long action can overrun the
    // budget. With maxActions at 0 nothing is run, and a negative value leaves only the time
    // limit.
    while (!report_.violation) {
      const double elapsed = secondsSince(start);
      if (elapsed >= options_.seconds) break;
      if (options_.maxActions >= 0 && report_.actions >= options_.maxActions) break;
      act();
      ++report_.actions;
      check(false);
      // With roundTripEvery at 150 this saves after actions 150, 300 and so on. It is skipped
      // after a violation, so that the first finding stays in the report.
      if (options_.roundTripEvery > 0 && report_.actions % options_.roundTripEvery == 0 && !report_.violation)
        roundTrip();
      if (options_.progressEverySeconds > 0 && secondsSince(lastProgress) >= options_.progressEverySeconds) {
        lastProgress = std::chrono::steady_clock::now();
        progress(elapsed);
      }
    }
    report_.seconds = secondsSince(start);
    report_.peakMemoryKb = peakMemoryKb();
    report_.finalPopulation = sim_.population;
    return report_;
  }

private:
  static double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
  }

  // Gives 0 to n - 1, and n must be at least 1 because of the modulo. All of the driver's choices
  // come through here.
  int pick(int n) { return int(choose_() % uint32_t(n)); }

  void note(std::string action) {
    report_.recentActions.push_back(std::move(action));
    // Keeps the last 12 actions: the thirteenth pushes out the oldest.
    if (report_.recentActions.size() > 12) report_.recentActions.pop_front();
  }

  // Pass true only when the counters have just been recounted, as repaintAndRecount() does. The
  // text reads the newest recorded action, so note() must have been called at least once before.
  void check(bool countersFresh) {
    if (auto violation = findInvariantViolation(sim_, countersFresh))
      report_.violation = *violation + " (after: " + report_.recentActions.back() + ")";
  }

  void progress(double elapsed) {
    if (!options_.print) return;
    char line[256];
    std::snprintf(line, sizeof line, "%7.0f s  actions %ld  ticks %ld  population %d  zoom %.3g  peak memory %ld MB",
                  elapsed, report_.actions, report_.ticks, sim_.population, double(sim_.zoomFactor),
                  peakMemoryKb() / 1024);
    options_.print(line);
  }

  /// One beat of the window's 10 ms timer; counted when the run control did run a tick on it.
  void timerBeat() {
    // The clock has to move before the timer handler is called, so that the handler sees the new
    // time. A beat adds at most one tick to the report, and none if the run control's count stays
    // the same.
    const uint64_t before = form_.runControl->ticks();
    clock_.advance(0.01);
    form_.tmrMultiTaskTimer();
    if (form_.runControl->ticks() != before) ++report_.ticks;
  }

  void ticks() {
    // These are 1 to 60 timer beats, not necessarily as many ticks; 60 beats advance the clock by
    // 0.6 seconds.
    const int n = 1 + pick(60);
    note("ticks " + std::to_string(n));
    for (int i = 0; i < n; ++i) timerBeat();
  }

  void countCommand() {
    answers_.answer = QString::fromLatin1(kCountTexts[pick(int(kCountTexts.size()))]);
    // The number goes into the recorded action, so 0 to 3 stand for the commands in the order of
    // the branches below.
    const int which = pick(4);
    note("count command " + std::to_string(which) + " \"" + answers_.answer.toStdString() + "\"");
    if (which == 0) form_.cmdAddPlantsClick();
    else if (which == 1) form_.cmdAddAntsClick();
    else if (which == 2) form_.cmdDelPlantsClick();
    else form_.Command1Click();
  }

  void restart() {
    answers_.answer = QString::fromLatin1(kCountTexts[pick(int(kCountTexts.size()))]);
    note("restart \"" + answers_.answer.toStdString() + "\"");
    form_.cmdRestartClick();
  }

  void zoomCommand() {
    answers_.answer = QString::fromLatin1(kZoomTexts[pick(int(kZoomTexts.size()))]);
    note("zoom command \"" + answers_.answer.toStdString() + "\"");
    form_.mChkZoomFactorClick();
  }

  void keys() {
    const Key key = kKeys[pick(int(kKeys.size()))];
    // One time in four the key is pressed 1 to 200 times, otherwise 1 to 5 times, so long runs
    // against a limit occur beside short taps.
    const int repeats = 1 + pick(pick(4) == 0 ? 200 : 5);
    note("key " + std::to_string(key.key) + " x" + std::to_string(repeats));
    for (int i = 0; i < repeats; ++i) {
      // A new event is made for every press, since a handler may change an event's accepted flag.
      // It goes straight to the handler, without depending on keyboard focus.
      QKeyEvent event(QEvent::KeyPress, key.key, key.modifiers);
      form_.picLifeKeyDown(&event);
    }
  }

  void pointer() {
    const QSize size = form_.picLife->size();
    // The point may lie up to 50 pixels outside the view on either side: for a width of 400, x
    // runs from -50 to 449.
    const QPointF at(pick(size.width() + 100) - 50, pick(size.height() + 100) - 50);
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    const Qt::MouseButton button = buttons[pick(3)];
    note("mouse " + std::to_string(int(button)) + " at " + std::to_string(int(at.x())) + "," + std::to_string(int(at.y())));
    QMouseEvent event(QEvent::MouseButtonPress, at, form_.picLife->mapToGlobal(at), button, button, Qt::NoModifier);
    form_.picLifeMouseDown(&event);
  }

  void flipSwitch() {
    const Rule rule = Rule(pick(kRuleCount));
    note(std::string("flip ") + std::string(ruleInfo(rule).itemName));
    form_.ruleItemClick(rule);
  }

  void resizeWindow() {
    // One time in five a side is tiny, 1 to 60 pixels; otherwise the width is 100 to 2499 and the
    // height 100 to 1899. The two are drawn separately, so very flat and very narrow windows occur
    // too.
    const int width = pick(5) == 0 ? 1 + pick(60) : 100 + pick(2400);
    const int height = pick(5) == 0 ? 1 + pick(60) : 100 + pick(1800);
    note("resize " + std::to_string(width) + "x" + std::to_string(height));
    form_.resize(width, height);
    // Lets pending resize and paint events be handled now, so that the check after this action
    // sees their effect.
    QCoreApplication::processEvents();
  }

  /// Pause with a few single ticks, or a stretch at fast speed; the run goes on normally after.
  void runControl() {
    RunControl& run = *form_.runControl;
    const uint64_t before = run.ticks();
    if (pick(2) == 0) {
      const int n = pick(4);
      note("pause, " + std::to_string(n) + " single ticks, resume");
      // The pause item is a toggle, so it is triggered once before and once after the single
      // ticks. Without the second trigger the run would stay paused for later actions. With n at 0
      // the pause is lifted at once.
      run.mChkPause->trigger();
      for (int i = 0; i < n; ++i) run.mSingleTick->trigger();
      run.mChkPause->trigger();
    } else {
      const int n = 1 + pick(200);
      note("fast for " + std::to_string(n) + " ticks");
      run.mSpeedFast->trigger();
      run.runFastSlice(uint64_t(n));
      run.mSpeedNormal->trigger();
    }
    // Adds what the run control really counted, not the number asked for.
    report_.ticks += long(run.ticks() - before);
  }

  void repaintAndRecount() {
    note("repaint");
    form_.repaintView();
    check(true);
  }

  /// The population graph, the inspector and the export, used as a user would, at any moment.
  void viewWindows() {
    ViewMenu& view = *form_.viewMenu;
    // Choices 1 and 4 do nothing while their window does not exist. Choices 2 and 3 both end in a
    // click on the view, with the middle or the left button; 3 first triggers the inspect item or,
    // half the time when there is an inspector, its copy button.
    const int which = pick(6);
    note("view " + std::to_string(which));
    if (which == 0) {
      if (view.graph() && view.graph()->isVisible()) view.graph()->close();
      else view.populationGraphItem->trigger();
    } else if (which == 1 && view.graph()) {
      view.graph()->showLastMinutes(pick(3) == 0 ? 0 : 1 + pick(3000));
    } else if (which == 2 || which == 3) {
      if (which == 3) {
        if (view.inspector() && pick(2) == 0) view.inspector()->placeCopyButton()->click();
        else view.inspectItem->trigger();
      }
      const QSize size = form_.picLife->size();
      const QPointF at(pick(size.width() + 100) - 50, pick(size.height() + 100) - 50);
      const Qt::MouseButton button = which == 2 ? Qt::MiddleButton : Qt::LeftButton;
      QMouseEvent event(QEvent::MouseButtonPress, at, form_.picLife->mapToGlobal(at), button, button, Qt::NoModifier);
      form_.picLifeMouseDown(&event);
    } else if (which == 4 && view.inspector()) {
      view.inspector()->close();
    } else if (which == 5) {
      view.exportStatistics(QStringLiteral("/dev/null"));
    }
  }

  /// Saves, opens what was saved, or opens a damaged copy of it; a refused file leaves the world
  /// as it was. Asked for inside a tick, the command waits for the tick's end.
  void worldFiles() {
    // 0 saves, 1 opens the saved file, 2 opens a damaged copy. Before the first save there is
    // nothing to copy, so 2 then asks for the missing file just as 1 does.
    const int which = pick(3);
    note("file " + std::to_string(which));
    const QString saved = folder_.filePath(QStringLiteral("soak.kestrelle"));
    files_.path = saved;
    if (which == 0) {
      form_.worldFiles->mFileSaveClick();
      return;
    }
    if (which == 2 && QFile::exists(saved)) {
      // QFile::copy does not overwrite, so the copy from an earlier round has to go first. The
      // assignment inside the copy call also makes the dialog answer with the damaged file.
      QFile::remove(folder_.filePath(QStringLiteral("damaged.kestrelle")));
      QFile::copy(saved, files_.path = folder_.filePath(QStringLiteral("damaged.kestrelle")));
      // Opening for reading and writing keeps the contents, so just one byte is replaced, now and
      // then by its own value. The file object closes at the end of this block, which writes the
      // byte out before the file is opened as a world.
      QFile damaged(files_.path);
      if (damaged.open(QIODevice::ReadWrite)) {
        damaged.seek(pick(int(damaged.size())));
        damaged.putChar(char(pick(256)));
      }
    }
    // Read before the click, because a command given inside a tick is carried out later. Its error
    // would not have been counted yet when the comparison below runs, so that case is left out.
    const bool deferred = sim_.scheduler.inTick;
    const uint64_t before = computeStateHash(sim_);
    const int errorsBefore = files_.errors;
    form_.worldFiles->mFileOpenClick();
    // Only a refused open has to leave the hash alone; an accepted one may well replace the world.
    if (!deferred && files_.errors != errorsBefore && computeStateHash(sim_) != before)
      report_.violation = "a refused world file changed the world (after: " + report_.recentActions.back() + ")";
  }

  /// Saves the world as it stands and opens the file beside it: it must open as the running world.
  void roundTrip() {
    const QString path = folder_.filePath(QStringLiteral("round-trip.kestrelle"));
    if (!form_.worldFiles->saveWorld(path)) {
      report_.violation = "a save of the running world failed (after: " + report_.recentActions.back() + ")";
      return;
    }
    const auto difference = roundTripDifference(path.toStdString(), sim_, random_.state(), form_.runControl->ticks());
    // An empty result means the file opened as an equal world.
    if (!difference) {
      ++report_.roundTrips;
      return;
    }
    // The temporary folder vanishes with the driver, so a failing file is copied out of it. Seed 7
    // after 300 actions gives soak-7-round-trip-300.kestrelle; a file of that name from an earlier
    // run is removed first, because the copy would not replace it.
    const QString kept = QDir(QString::fromStdString(options_.keptFilesFolder))
                             .filePath(QStringLiteral("soak-%1-round-trip-%2.kestrelle")
                                           .arg(options_.seed)
                                           .arg(report_.actions));
    QFile::remove(kept);
    QFile::copy(path, kept);
    report_.violation = "the world saved after " + std::to_string(report_.actions) + " actions, kept as " +
                        kept.toStdString() + ", " + *difference + " (after: " + report_.recentActions.back() + ")";
  }

  /// Going back in the Timeline to a moment of the branch, or to another branch's end.
  void timeline() {
    TimeMachine& machine = *form_.timeMachine;
    const auto& branches = machine.store().branches();
    if (pick(3) == 0 && !branches.empty()) {
      const uint32_t branch = branches[pick(int(branches.size()))].id;
      note("timeline: to the end of branch " + std::to_string(branch));
      machine.goToBranchEnd(branch);
    } else {
      const uint64_t ticks = form_.runControl->ticks();
      // Chooses an earlier tick: after 500 ticks, one from 0 to 499. Zero is handled apart because
      // pick() needs a positive range, and the cap of 2^30 keeps the conversion to int from
      // overflowing.
      const uint64_t tick = ticks == 0 ? 0 : uint64_t(pick(int(std::min<uint64_t>(ticks, 1 << 30))));
      note("timeline: back to tick " + std::to_string(tick));
      machine.goTo(tick);
    }
  }

  void reopenLastSession() {
    note("reopen last session");
    form_.worldFiles->mFileReopenClick();
  }

  void act() {
    // Of 100 actions about 40 are ticks, 20 are commands sent into a tick and 40 are commands
    // between ticks. The same roll goes on to command(), where it is therefore always 40 to 99.
    const int roll = pick(100);
    if (roll < 40) ticks();
    else if (pick(3) == 0) commandInsideAYield(roll);
    else command(roll);
  }

  void command(int roll) {
    // The limits continue from 40, so rolls 40 to 51 make count commands 12 in 100 actions. Rolls
    // 98 and 99 are shared by the rarer actions: of 1000 actions about 20 get there, and some 10
    // use the view windows, 5 the world files, 3 the timeline and 2 reopen the last session.
    if (roll < 52) countCommand();
    else if (roll < 55) restart();
    else if (roll < 59) zoomCommand();
    else if (roll < 71) keys();
    else if (roll < 83) pointer();
    else if (roll < 90) flipSwitch();
    else if (roll < 94) resizeWindow();
    else if (roll < 96) runControl();
    else if (roll < 98) repaintAndRecount();
    else if (pick(2) == 0) viewWindows();
    else if (pick(2) == 0) worldFiles();
    else if (pick(3) == 0) reopenLastSession();
    else timeline();
  }

  // Real clicks and keys mostly arrive while a tick yields: the command runs in the middle of the
  // tick, the state is checked right after it, and the tick then goes on.
  void commandInsideAYield(int roll) {
    bool ran = false;
    // Queued, so the command waits until events are next processed, which happens when a tick
    // yields. The lambda writes to the local variable ran, so it has to run before this function
    // returns.
    QMetaObject::invokeMethod(
        &form_,
        [this, roll, &ran] {
          ran = true;
          const bool insideTick = sim_.scheduler.inTick;
          if (insideTick) ++report_.commandsInsideYields;
          command(roll);
          report_.recentActions.back() += insideTick ? " (inside a yield)" : " (between ticks)";
          check(false);
        },
        Qt::QueuedConnection);
    // A beat need not run a tick, so up to ten are tried until the command has run.
    for (int tick = 0; tick < 10 && !ran; ++tick) timerBeat();
    if (!ran) QCoreApplication::processEvents();  // every tick yields, so this is only a safeguard
  }

  // The order of the members matters. Those the window and the simulation are built from stand
  // before them, and destruction in reverse order takes down the window while the world, the
  // dialogs and the folder still exist.
  SoakOptions options_;
  SeededRandom random_;
  ManualClock clock_;
  Simulation sim_;
  SilentToneOutput silence_;
  MelodyPlayer melodies_;
  CannedAnswers answers_;
  CannedFileDialogs files_;
  QTemporaryDir folder_;
  formLife form_;
  // Separate from random_, so that choosing actions draws no numbers from the world's own
  // sequence. Both start from the same option, so a seed fixes both sequences.
  std::mt19937 choose_;
  SoakReport report_;
};

}  // namespace

SoakReport runSoak(const SoakOptions& options) {
  Soak soak(options);
  return soak.run();
}
