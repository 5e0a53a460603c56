#pragma once
// The window with its real seeding, a seeded generator and keyframes every half simulated second,
// for tests of the time machine and of changes that begin branches.

#include "window_fixture.h"

#include "core/state_hash.h"
#include "ui/time_machine.h"
#include "ui/timeline_window.h"
#include "ui/world_file_dialogs.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>

inline constexpr uint64_t kSeed = 23;
inline constexpr double kPlants = 60, kAnimals = 12;
inline constexpr double kStartTime = 43200;

/// Paths to save to, and the errors shown.
class FileAnswers : public WorldFileDialogs {
public:
  QString askSavePath(const QString&) override { return paths.empty() ? QString() : paths.takeFirst(); }
  QString askOpenPath() override { return {}; }
  void showError(const QString& message) override { errors.push_back(message); }
  UnsavedChoice askUnsavedChanges(const QString&) override { return UnsavedChoice::Discard; }
  bool askRestoreAutosave(const QString&) override { return false; }
  QStringList paths, errors;
};

/// The window with its real seeding and a seeded generator, keyframes every half simulated second.
struct TimelineWorld {
  SeededRandom random{kSeed};
  ManualClock clock{kStartTime};
  Simulation sim{random, clock};
  CannedDialogs dialogs;
  FileAnswers files;
  QTemporaryDir folder;
  formLife window{sim, &dialogs, &random};
  RunControl& run = *window.runControl;
  TimeMachine& machine = *window.timeMachine;
  std::map<uint64_t, uint64_t> hashAt;  ///< the state hash after each tick run

  TimelineWorld() {
    dialogs.window = &window;
    window.worldFiles->setDialogs(&files);
    machine.useSettings(std::make_unique<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat));
    machine.applySettings(0.5, 64);
    window.formLoad();
    window.formResize();
    window.postInitialize(kPlants);
    dialogs.answers.push_back(QString::number(kAnimals));
    window.cmdAddAntsClick();
  }
  uint64_t hash() { return computeStateHash(sim); }
  /// Runs `count` ticks, keeping the state hash after those from `hashFrom` to `hashTo`.
  void runTicks(RunSpeed speed, uint64_t count, uint64_t hashFrom = 1, uint64_t hashTo = 0) {
    run.setSpeed(speed);
    run.setPaused(speed == RunSpeed::Normal);
    for (uint64_t target = run.ticks() + count; run.ticks() < target;) {
      if (speed == RunSpeed::Fast) run.runFastSlice(1);
      else run.singleTick();
      if (run.ticks() >= hashFrom && run.ticks() <= hashTo) hashAt[run.ticks()] = hash();
    }
    run.setPaused(true);
  }
  TimelineWindow& timeline() {
    machine.showTimeline();
    return *machine.timeline();
  }
  /// The latest keyframe on the current path before `tick`, taken once the pending one is in.
  const Keyframe* keyframeBefore(uint64_t tick) {
    const KeyframeStore& store = machine.store();
    const_cast<KeyframeStore&>(store).finishPending();
    return store.keyframeAtOrBefore(store.currentBranch(), tick - 1);
  }
};

