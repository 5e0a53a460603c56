#include "ui/world_files.h"

#include "core/random_source.h"
#include "core/world.h"
#include "simulation/background_save.h"
#include "simulation/world_file.h"
#include "ui/busy_gate.h"
#include "ui/long_step.h"
#include "ui/run_control.h"
#include "ui/world_exports.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QTimer>

#include <cmath>

namespace {
/// A minute of evolution at the timer's pace.
constexpr long long kTicksPerMinute = 6000;
constexpr int kAutosaveIntervalMs = 3 * 60 * 1000;
/// How often the window looks whether a save's child has ended.
constexpr int kSavePollMs = 50;
/// Present while a run that saves automatically is open, left behind when it did not close
/// cleanly; it says what that run's own automatic save holds (nothing before its first).
const QString kRunningMarker = QStringLiteral("running");
const QString kAutosaveName = QStringLiteral("autosave.kestrelle");
const QString kLastSessionName = QStringLiteral("last-session.kestrelle");
/// A copy of the last session while it is reopened, as keeping the running one replaces it.
const QString kReopeningName = QStringLiteral("reopening.kestrelle");
QString autosaveFailed() { return QStringLiteral("Autosave failed"); }
/// A session mark is a few short lines; anything longer is not one.
constexpr qint64 kLargestSessionMark = 4096;

/// The facts a session mark holds, or none when it names no automatic save (or is unreadable).
std::optional<AutosaveFacts> readSessionMark(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QHash<QString, QString> values;
  for (const QString& line : QString::fromUtf8(file.read(kLargestSessionMark)).split(QLatin1Char('\n'))) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals > 0) values.insert(line.left(equals), line.mid(equals + 1));
  }
  AutosaveFacts facts;
  bool tickRead = false, populationRead = false;
  facts.saved = QDateTime::fromString(values.value(QStringLiteral("saved")), Qt::ISODate);
  facts.tick = values.value(QStringLiteral("tick")).toULongLong(&tickRead);
  facts.population = values.value(QStringLiteral("population")).toLongLong(&populationRead);
  if (!facts.saved.isValid() || !tickRead || !populationRead) return std::nullopt;
  return facts;
}

/// How far opening a world has come as each stage of the load begins: unpacking and building the
/// world take the most time.
double loadFraction(LoadStage stage) {
  switch (stage) {
    case LoadStage::Reading: return 0;
    case LoadStage::Unpacking: return 0.1;
    case LoadStage::Building: return 0.4;
    case LoadStage::Decoding: return 0.55;
    case LoadStage::CheckingHash: return 0.9;
  }
  return 0;
}

QString openingText(const QString& path, LoadStage stage) {
  const QString name = QFileInfo(path).fileName();
  switch (stage) {
    case LoadStage::Reading: return QStringLiteral("Opening %1: reading the file…").arg(name);
    case LoadStage::Unpacking: return QStringLiteral("Opening %1: unpacking…").arg(name);
    case LoadStage::Building: return QStringLiteral("Opening %1: making room for the world…").arg(name);
    case LoadStage::Decoding: return QStringLiteral("Opening %1: reading its organisms…").arg(name);
    case LoadStage::CheckingHash: return QStringLiteral("Opening %1: checking it…").arg(name);
  }
  return name;
}

/// The world's cells on large pages, so that a save's fork holds the world half as long.
void forkWorldQuickly(Simulation& sim) {
  useLargePagesForForking(sim.world.data(), sim.world.size() * sizeof(LifeCell));
}
}  // namespace

WorldFileExtras windowExtras(Simulation& sim, const LifeCell& clipboard, uint64_t ticks) {
  const double clock = std::fmod(double(readClock(sim)), 86400.0);
  return {clipboard, ticks, clock >= 0 ? clock : 0};
}

WorldFiles::WorldFiles(QMainWindow& window, Simulation& sim, SeededRandom* generator, BusyGate& busy, RunControl& run,
                       LifeCell& clipboard)
    : QObject(&window), window_(window), sim_(sim), generator_(generator), busy_(busy), run_(run),
      clipboard_(clipboard) {
  mFile = new QMenu(QStringLiteral("&File"), &window);
  const QList<QAction*> menus = window.menuBar()->actions();
  window.menuBar()->insertMenu(menus.isEmpty() ? nullptr : menus.first(), mFile);
  mFileSave = mFile->addAction(QStringLiteral("&Save World"));
  mFileSave->setShortcut(QKeySequence::Save);
  mFileSaveAs = mFile->addAction(QStringLiteral("Save World &As…"));
  mFileSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  mFileOpen = mFile->addAction(QStringLiteral("&Open World…"));
  mFileOpen->setShortcut(QKeySequence::Open);
  mFileReopen = mFile->addAction(QStringLiteral("&Reopen Last Session"));
  mFileReopen->setEnabled(false);
  mFile->addSeparator();
  exports = new WorldExports(*mFile, sim, busy, [this]() -> WorldFileDialogs& { return *dialogs_; });
  mFile->addSeparator();
  mFileQuit = mFile->addAction(QStringLiteral("&Quit"));
  mFileQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(mFileSave, &QAction::triggered, this, &WorldFiles::mFileSaveClick);
  connect(mFileSaveAs, &QAction::triggered, this, &WorldFiles::mFileSaveAsClick);
  connect(mFileOpen, &QAction::triggered, this, &WorldFiles::mFileOpenClick);
  connect(mFileReopen, &QAction::triggered, this, &WorldFiles::mFileReopenClick);
  // Quitting asks exactly what closing the window asks.
  connect(mFileQuit, &QAction::triggered, &window, &QWidget::close);
  connect(mFile, &QMenu::aboutToShow, this,
          [this] { mFileReopen->setEnabled(!autosaveFolder_.isEmpty() && QFile::exists(lastSessionPath())); });
  savePoll_ = new QTimer(this);
  savePoll_->setInterval(kSavePollMs);
  // The end is reported between two ticks, as the save was started.
  connect(savePoll_, &QTimer::timeout, this, [this] {
    if (!saveHasEnded()) return;
    busy_.runWhenFree("save ended", [this] {
      if (saveHasEnded()) finishSave();
    });
  });
  forkWorldQuickly(sim_);
  setDialogs(nullptr);
  showFileState();
}

WorldFiles::~WorldFiles() = default;

void WorldFiles::setDialogs(WorldFileDialogs* dialogs) {
  if (!dialogs) {
    if (!ownDialogs_) ownDialogs_ = std::make_unique<QtWorldFileDialogs>(&window_);
    dialogs = ownDialogs_.get();
  }
  dialogs_ = dialogs;
}

void WorldFiles::worldChanged() {
  if (ticksSinceSave_++ == 0) showFileState();
  ++ticksSinceAutosave_;
}

void WorldFiles::worldSeeded() {
  finishSaveOfThisWorld();
  worldLive_ = true;
  ticksSinceSave_ = 0;
  setDocument({});
}

void WorldFiles::setDocument(const QString& path) {
  worldPath_ = path;
  showFileState();
}

void WorldFiles::showFileState() {
  if (worldPath_.isEmpty()) run_.setWorldFile(QStringLiteral("Untitled"), false);
  else run_.setWorldFile(QFileInfo(worldPath_).fileName(), ticksSinceSave_ > 0);
}

// The world waits while a dialog is open, so that what is saved is what the user saw.
void WorldFiles::mFileSaveClick() {
  if (worldPath_.isEmpty()) return mFileSaveAsClick();
  busy_.runWhenFree("save", [this] {
    // The document may have been replaced while the save waited.
    if (worldPath_.isEmpty()) return mFileSaveAsClick();
    startSave(worldPath_, SaveKind::Document);
  });
}

void WorldFiles::mFileSaveAsClick() {
  busy_.runWhenFree("save", [this] {
    QString path;
    {
      const BusyGate::Guard dialog = busy_.enter(BusyGate::Work::LongCommand);
      path = dialogs_->askSavePath(worldPath_);
    }
    if (!path.isEmpty()) startSave(path, SaveKind::Document);
  });
}

void WorldFiles::mFileOpenClick() {
  busy_.runWhenFree("open", [this] {
    QString path;
    {
      const BusyGate::Guard dialog = busy_.enter(BusyGate::Work::LongCommand);
      path = dialogs_->askOpenPath();
    }
    if (!path.isEmpty() && mayLeaveWorld()) openWorld(path);
  });
}

void WorldFiles::mFileReopenClick() {
  busy_.runWhenFree("reopen", [this] {
    if (autosaveFolder_.isEmpty()) return;
    waitForSave();  // the last session may still be being written
    finishSave();
    const QString copy = QDir(autosaveFolder_).filePath(kReopeningName);
    QFile::remove(copy);
    if (!QFile::copy(lastSessionPath(), copy)) {
      dialogs_->showError(QStringLiteral("Cannot reopen the last session: \"%1\" cannot be read.").arg(lastSessionPath()));
      return;
    }
    if (mayLeaveWorld() && replaceWorld(copy)) setDocument({});
    QFile::remove(copy);
  });
}

bool WorldFiles::saveWorld(const QString& path) {
  if (!startSave(path, SaveKind::Document)) return false;
  waitForSave();
  return finishSave();
}

bool WorldFiles::startSave(const QString& path, SaveKind kind) {
  finishSave();
  const PendingSave save{path, kind, ticksSinceSave_, ticksSinceAutosave_, {now(), run_.ticks(), sim_.population}};
  if (!generator_) return reportSave(save, "Cannot save the world: its random source cannot be saved.");
  const WorldFileExtras extras = windowExtras(sim_, clipboard_, run_.ticks());
  // The last session is kept while the user goes on with the next world: it yields to the window.
  const ChildPriority priority = kind == SaveKind::LastSession ? ChildPriority::Background : ChildPriority::Normal;
  if (!startBackgroundSave(saveJob_, path.toStdString(), sim_, *generator_, extras, priority))
    // No child process could be made: the world waits for the file here.
    return reportSave(save, saveWorldFile(path.toStdString(), sim_, *generator_, extras));
  pendingSave_ = save;
  savePoll_->start();
  // Reopen waits for the last session being written.
  if (kind == SaveKind::LastSession) mFileReopen->setEnabled(true);
  return true;
}

bool WorldFiles::saveHasEnded() const { return pendingSave_ && saveJob_.finished(); }

void WorldFiles::waitForSave() {
  if (!pendingSave_ || saveJob_.finished()) return;
  const QString name = QFileInfo(pendingSave_->path).fileName();
  LongStep step(&window_, busy_,
                pendingSave_->kind == SaveKind::LastSession ? QStringLiteral("Keeping the world as the last session…")
                                                            : QStringLiteral("Saving %1…").arg(name),
                progressDelayMs);
  step.waitUntil([this] { return saveJob_.finished(); });
}

void WorldFiles::finishSaveOfThisWorld() {
  if (pendingSave_ && pendingSave_->kind == SaveKind::LastSession) return;  // its end says nothing of the world
  waitForSave();
  finishSave();
}

bool WorldFiles::finishSave() {
  if (!pendingSave_) return true;
  const PendingSave save = *pendingSave_;
  pendingSave_.reset();
  savePoll_->stop();
  return reportSave(save, saveJob_.wait().error);
}

bool WorldFiles::reportSave(const PendingSave& save, const std::optional<std::string>& error) {
  switch (save.kind) {
    case SaveKind::Document:
      if (error) {
        dialogs_->showError(QString::fromStdString(*error));
        return false;
      }
      // The file holds the world as it was at the save's start: the ticks run since are unsaved.
      ticksSinceSave_ -= save.ticksSinceSave;
      setDocument(save.path);
      run_.showNotice(QStringLiteral("Saved %1").arg(QFileInfo(save.path).fileName()));
      return true;
    case SaveKind::Autosave: {
      const bool saved = !error && writeSessionMark(save.facts);
      if (saved) ticksSinceAutosave_ -= save.ticksSinceAutosave;
      run_.setWarning(saved ? QString() : autosaveFailed());
      return saved;
    }
    case SaveKind::LastSession:
      mFileReopen->setEnabled(!error || QFile::exists(lastSessionPath()));
      return !error;
  }
  return false;
}

bool WorldFiles::openWorld(const QString& path) {
  if (!replaceWorld(path)) return false;
  setDocument(path);
  return true;
}

bool WorldFiles::replaceWorld(const QString& path) {
  // A save of the user's or the automatic one counts for the world about to be replaced; the last
  // session is written on in the background meanwhile.
  finishSaveOfThisWorld();
  WorldFileExtras extras;
  std::optional<std::string> error;
  bool cancelled = false;
  if (!generator_) {
    error = "Cannot open a world here: the random source cannot be set.";
  } else {
    LongStep step(&window_, busy_, openingText(path, LoadStage::Reading), progressDelayMs);
    step.setCancellable(true);  // the file's world replaces the running one only once it is whole
    error = loadWorldFile(path.toStdString(), sim_, *generator_, extras, [&](LoadStage stage) {
      return step.report(loadFraction(stage), [&] { return openingText(path, stage); });
    });
    cancelled = step.cancelled();
  }
  if (cancelled) {
    run_.showNotice(QStringLiteral("Opening %1 was cancelled").arg(QFileInfo(path).fileName()));
    return false;
  }
  if (error) {
    dialogs_->showError(QString::fromStdString(*error));
    return false;
  }
  forkWorldQuickly(sim_);  // the file's world came in memory of its own
  clipboard_ = extras.clipboard.value_or(LifeCell{});
  run_.worldStarted(extras.tick);
  ticksSinceSave_ = 0;
  worldLive_ = true;
  opened();
  return true;
}

bool WorldFiles::mayClose() {
  if (busy_.busy()) {
    busy_.runWhenFree("close", [this] { window_.close(); });
    return false;
  }
  if (!mayLeaveWorld()) return false;
  waitForSave();  // the last session is whole before the program ends
  finishSave();
  // A clean end: nothing of this run is left to restore.
  if (!autosaveFolder_.isEmpty()) {
    QFile::remove(sessionMarkPath());
    QFile::remove(autosavePath());
  }
  return true;
}

bool WorldFiles::mayRestart() { return mayLeaveWorld(false); }

bool WorldFiles::mayLeaveWorld(bool askForUntitled) {
  finishSave();  // what it saved decides whether there is anything left unsaved
  const bool evolved = ticksSinceSave_ > kTicksPerMinute;
  if (!worldPath_.isEmpty() && evolved && !askToSave()) return false;
  // Whether the last session could be kept matters only for an evolved world of no file, which
  // must then be saved elsewhere or given up; otherwise its save runs on in the background.
  const bool mustBeKept = evolved && worldPath_.isEmpty() && askForUntitled;
  return keepLastSession(mustBeKept) || !mustBeKept || askToSave();
}

bool WorldFiles::askToSave() {
  const BusyGate::Guard dialog = busy_.enter(BusyGate::Work::LongCommand);
  const QString question =
      worldPath_.isEmpty()
          ? QStringLiteral("The world has evolved and could not be kept as the last session. Save it to a file?")
          : QStringLiteral("The world has evolved since it was last saved to \"%1\". Save it there?")
                .arg(QFileInfo(worldPath_).fileName());
  const WorldFileDialogs::UnsavedChoice choice = dialogs_->askUnsavedChanges(question);
  if (choice != WorldFileDialogs::UnsavedChoice::Save) return choice == WorldFileDialogs::UnsavedChoice::Discard;
  const QString path = worldPath_.isEmpty() ? dialogs_->askSavePath(worldPath_) : worldPath_;
  return !path.isEmpty() && saveWorld(path);
}

bool WorldFiles::keepLastSession(bool wait) {
  if (!worldLive_) return true;  // nothing ran that could be kept
  if (autosaveFolder_.isEmpty() || !generator_ || !startSave(lastSessionPath(), SaveKind::LastSession)) return false;
  if (!wait) return true;
  waitForSave();
  return finishSave();
}

QString WorldFiles::autosavePath() const {
  return autosaveFolder_.isEmpty() ? QString() : QDir(autosaveFolder_).filePath(kAutosaveName);
}

QString WorldFiles::lastSessionPath() const {
  return autosaveFolder_.isEmpty() ? QString() : QDir(autosaveFolder_).filePath(kLastSessionName);
}

QString WorldFiles::sessionMarkPath() const { return QDir(autosaveFolder_).filePath(kRunningMarker); }

bool WorldFiles::writeSessionMark(const std::optional<AutosaveFacts>& autosaved) {
  QSaveFile mark(sessionMarkPath());
  if (!mark.open(QIODevice::WriteOnly)) return false;
  if (autosaved)
    mark.write(QStringLiteral("saved=%1\ntick=%2\npopulation=%3\n")
                   .arg(autosaved->saved.toUTC().toString(Qt::ISODate))
                   .arg(autosaved->tick)
                   .arg(autosaved->population)
                   .toUtf8());
  return mark.commit();
}

void WorldFiles::enableAutosave(const QString& folder) {
  if (folder.isEmpty()) return;
  if (!QDir().mkpath(folder)) {
    run_.setWarning(autosaveFailed());
    return;
  }
  autosaveFolder_ = folder;
  // Only the last run's own automatic save is offered: its mark names it. A run that ended
  // before its first automatic save names none, and an older file left beside it is not its.
  lastRunAutosave_ = readSessionMark(sessionMarkPath());
  if (!QFile::exists(autosavePath())) lastRunAutosave_.reset();
  run_.setWarning(writeSessionMark(std::nullopt) ? QString() : autosaveFailed());
  mFileReopen->setEnabled(QFile::exists(lastSessionPath()));
  if (!autosaveTimer_) {
    autosaveTimer_ = new QTimer(this);
    connect(autosaveTimer_, &QTimer::timeout, this, [this] { busy_.runWhenFree("autosave", [this] { autosave(); }); });
  }
  autosaveTimer_->start(kAutosaveIntervalMs);
}

// An automatic save keeps the user's own file and its unsaved state as they are. A failure shows
// in the status line until one succeeds, as nothing of the run is kept meanwhile.
void WorldFiles::autosave() {
  finishSave();  // an automatic save still running counts first
  if (autosaveFolder_.isEmpty() || ticksSinceAutosave_ == 0 || !generator_) return;
  startSave(autosavePath(), SaveKind::Autosave);
}

bool WorldFiles::startFromFile() {
  if (!startPath_.isEmpty()) return openWorld(startPath_);
  if (!lastRunAutosave_) return false;
  const AutosaveFacts facts = *lastRunAutosave_;
  lastRunAutosave_.reset();
  if (!dialogs_->askRestoreAutosave(restoreQuestion(facts, now())) || !replaceWorld(autosavePath())) return false;
  // Until this run saves automatically, its own save is the one it started from.
  writeSessionMark(facts);
  return true;
}
