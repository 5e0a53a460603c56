#pragma once
// The File menu: saving and opening worlds, the last session, and the automatic save that a run
// which did not close cleanly can be restored from. A world the user saved or opened is their
// document: leaving it with unsaved changes asks first. Any other world is kept quietly as the
// last session when it is closed or replaced. Saving and opening wait until the window is not
// busy, so that a file always holds a state between two ticks and an opened world never
// replaces the one under a running tick or seeding. A save holds the world only while a child
// process is forked off; the child writes the file while the world runs on, and the window
// reports the save when the child has ended.

#include "core/cell.h"
#include "simulation/forked_job.h"
#include "ui/long_step.h"
#include "ui/world_file_dialogs.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class BusyGate;
class QAction;
class QMainWindow;
class QMenu;
class QTimer;
class RunControl;
class SeededRandom;
class WorldExports;
struct Simulation;

struct WorldFileExtras;

/// What the window saves beside the state: the clipboard cell, the ticks the status line counts
/// and the clock's reading.
WorldFileExtras windowExtras(Simulation& sim, const LifeCell& clipboard, uint64_t ticks);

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
  QAction* mFileSaveAs;
  QAction* mFileOpen;
  QAction* mFileReopen;  ///< "Reopen Last Session", enabled while there is one
  WorldExports* exports;  ///< the Export submenu
  QAction* mFileQuit;

  /// Runs after a file's world replaced the running one, for the window to show it.
  std::function<void()> opened = [] {};

  /// How long opening a world, or waiting for a save, goes on before a progress dialog shows it.
  int progressDelayMs = LongStep::kDefaultDelayMs;

  /// The wall clock the automatic save is dated by (tests set it by hand).
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

  /// `dialogs`: null shows real Qt dialogs.
  void setDialogs(WorldFileDialogs* dialogs);
  WorldFileDialogs& dialogs() const { return *dialogs_; }
  /// The world to start with instead of seeding (the program's command line).
  void openAtStart(const QString& path) { startPath_ = path; }
  /// Saves the running world every few minutes into `folder`, keeps the last session there,
  /// and offers at the first activation to restore the automatic save of a last run that did
  /// not close cleanly.
  void enableAutosave(const QString& folder);

  /// "Save World": into the document's file at once, or where the user chooses for a world of no file.
  void mFileSaveClick();
  /// "Save World As…": always asks where.
  void mFileSaveAsClick();
  void mFileOpenClick();
  void mFileReopenClick();
  /// Saves the running world to `path` and waits for the save's end: true when it was saved and
  /// the file is now the user's document; false (with a message shown) when it was not.
  bool saveWorld(const QString& path);
  /// True from the start of a save until the window has reported its end; the world runs on
  /// meanwhile.
  bool saving() const { return pendingSave_.has_value(); }
  /// True when the world was replaced by the file's, which is now the user's document; false
  /// (with a message) leaves it as it was.
  bool openWorld(const QString& path);
  QString autosavePath() const;
  /// The user's document: the world file last saved or opened, empty for none.
  const QString& documentPath() const { return worldPath_; }
  QString lastSessionPath() const;
  /// Starts saving the running world to autosavePath(), when it ran since the last time.
  void autosave();

  /// At the first activation: opens the world to start with, or the automatic save when the
  /// user wants it back. False when no world was opened.
  bool startFromFile();
  /// A world was seeded afresh: a new world, of no file yet.
  void worldSeeded();
  /// A tick ran, or a command changed the world: the file no longer holds it.
  void worldChanged();
  /// Whether the world may be restarted now: a document with a minute of unsaved evolution asks
  /// to save it first, to go on without it, or to stay; any world left is kept as the last
  /// session.
  bool mayRestart();
  /// Whether the window may close now. While it is busy the close waits for it (false); the
  /// world is left as mayLeaveWorld() says.
  bool mayClose();

private:
  /// Whether the running world may be left (closed or replaced). A document with a minute of
  /// unsaved evolution asks to save it first, to go on without it, or to stay. Any world left
  /// is kept as the last session; one that cannot be kept asks, after a minute of evolution,
  /// when `askForUntitled`.
  bool mayLeaveWorld(bool askForUntitled = true);
  bool askToSave();
  /// What a save is for, which decides what follows its end.
  enum class SaveKind { Document, Autosave, LastSession };
  /// A save started and not yet reported, with the counts as they stood at its start: what
  /// follows its end refers to the world as the file holds it.
  struct PendingSave {
    QString path;
    SaveKind kind;
    long long ticksSinceSave;
    long long ticksSinceAutosave;
    AutosaveFacts facts;
  };
  /// Starts writing the running world with the window's extras to `path`, once the save in
  /// progress has ended: saves never overlap. Where no child process can be made, the world
  /// waits while the file is written. False when the save failed at once (and was reported).
  bool startSave(const QString& path, SaveKind kind);
  /// Waits for the save in progress, if any, and reports its end; false when it failed.
  bool finishSave();
  /// Waits for the save in progress to end, showing the wait (the busy pointer, then a dialog).
  void waitForSave();
  /// finishSave() for a save whose end refers to the running world (the document's or the
  /// automatic save); the last session, once started, is written on in the background.
  void finishSaveOfThisWorld();
  /// The message, the document, the marks and counts that follow a save's end; false when it failed.
  bool reportSave(const PendingSave& save, const std::optional<std::string>& error);
  /// Whether the save in progress has ended, so that finishSave() will not wait.
  bool saveHasEnded() const;
  /// Starts saving the running world quietly to lastSessionPath() and, when `wait`, waits for the
  /// end; false when it could not start or (waited for) failed.
  bool keepLastSession(bool wait);
  /// Replaces the running world by the file's; false (with a message) leaves it as it was.
  bool replaceWorld(const QString& path);
  /// The file the user saved or opened, or none; shown in the status line.
  void setDocument(const QString& path);
  void showFileState();
  /// This run's mark in the autosave folder, naming what its automatic save holds, if any.
  bool writeSessionMark(const std::optional<AutosaveFacts>& autosaved);
  QString sessionMarkPath() const;

  QMainWindow& window_;
  Simulation& sim_;
  SeededRandom* generator_;
  BusyGate& busy_;
  RunControl& run_;
  LifeCell& clipboard_;
  std::unique_ptr<WorldFileDialogs> ownDialogs_;
  WorldFileDialogs* dialogs_ = nullptr;
  QString startPath_;
  QString worldPath_;       ///< the user's document: the file last saved or opened, or none
  QString autosaveFolder_;  ///< empty: no automatic saves and no last session
  std::optional<AutosaveFacts> lastRunAutosave_;  ///< of a last run that did not close cleanly
  bool worldLive_ = false;  ///< a world was seeded or opened, so there is one to keep
  long long ticksSinceSave_ = 0;  ///< ticks run since the world was started, opened or last saved
  long long ticksSinceAutosave_ = 0;
  QTimer* autosaveTimer_ = nullptr;
  ForkedJob saveJob_;
  std::optional<PendingSave> pendingSave_;
  QTimer* savePoll_ = nullptr;  ///< runs while a save's child runs, to report its end
};
