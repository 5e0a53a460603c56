#pragma once
// The File menu: saving and opening worlds, the question when closing with unsaved changes, and
// the automatic save that a run which did not close cleanly can be restored from. Saving and
// opening wait until the window is not busy, so that a file always holds a state between two
// ticks and an opened world never replaces the one under a running tick or seeding.

#include "core/cell.h"
#include "ui/world_file_dialogs.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class BusyGate;
class QAction;
class QMainWindow;
class QMenu;
class QTimer;
class RunControl;
class SeededRandom;
struct Simulation;

class WorldFiles : public QObject {
  Q_OBJECT
public:
  /// Puts the File menu first in `window`'s menu bar. `generator`: the simulation's seeded
  /// generator, which a file saves and restores; null when the random source cannot be saved
  /// (files are then refused with a message). `clipboard`: the window's clipboard cell, saved
  /// with the world.
  WorldFiles(QMainWindow& window, Simulation& sim, SeededRandom* generator, BusyGate& busy, RunControl& run,
             LifeCell& clipboard);
  ~WorldFiles() override;

  QMenu* mFile;
  QAction* mFileSave;
  QAction* mFileOpen;

  /// Runs after a file's world replaced the running one, for the window to show it.
  std::function<void()> opened = [] {};

  /// `dialogs`: null shows real Qt dialogs.
  void setDialogs(WorldFileDialogs* dialogs);
  /// The world to start with instead of seeding (the program's command line).
  void openAtStart(const QString& path) { startPath_ = path; }
  /// Saves the running world every few minutes into `folder`, and offers at the first activation
  /// to restore that save when the last run did not close cleanly.
  void enableAutosave(const QString& folder);

  void mFileSaveClick();
  void mFileOpenClick();
  /// True when the world was saved; false (with a message shown) when it was not.
  bool saveWorld(const QString& path);
  /// True when the world was replaced by the file's; false (with a message) leaves it as it was.
  bool openWorld(const QString& path);
  QString autosavePath() const;
  /// Saves the running world to autosavePath() now, when it ran since the last time.
  void autosave();

  /// At the first activation: opens the world to start with, or the automatic save when the
  /// user wants it back. False when no world was opened.
  bool startFromFile();
  /// A world was seeded afresh: nothing of it waits to be saved.
  void worldSeeded() { ticksSinceSave_ = 0; }
  /// Counts a tick that ran.
  void tickEnded();
  /// Whether the window may close now. While it is busy the close waits for it (false); after
  /// a minute of unsaved evolution the user may save first or stay.
  bool mayClose();

private:
  QMainWindow& window_;
  Simulation& sim_;
  SeededRandom* generator_;
  BusyGate& busy_;
  RunControl& run_;
  LifeCell& clipboard_;
  std::unique_ptr<WorldFileDialogs> ownDialogs_;
  WorldFileDialogs* dialogs_ = nullptr;
  QString startPath_;
  QString worldPath_;       ///< the file last saved or opened
  QString autosaveFolder_;  ///< empty: no automatic saves
  bool restoreOffered_ = false;
  long long ticksSinceSave_ = 0;  ///< ticks run since the world was started, opened or last saved
  long long ticksSinceAutosave_ = 0;
  QTimer* autosaveTimer_ = nullptr;
};
