#include "ui/world_files.h"

#include "core/random_source.h"
#include "core/world.h"
#include "simulation/world_file.h"
#include "ui/busy_gate.h"
#include "ui/run_control.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cmath>

namespace {
/// A minute of evolution at the timer's pace.
constexpr long long kTicksPerMinute = 6000;
constexpr int kAutosaveIntervalMs = 3 * 60 * 1000;
/// Present while a run that saves automatically is open; left behind when it did not close cleanly.
const QString kRunningMarker = QStringLiteral("running");
const QString kAutosaveName = QStringLiteral("autosave.kestrelle");

/// The ticks the status line counts, and the clock's reading at the save.
WorldFileExtras windowExtras(Simulation& sim, const LifeCell& clipboard, uint64_t ticks) {
  const double clock = std::fmod(double(readClock(sim)), 86400.0);
  return {clipboard, ticks, clock >= 0 ? clock : 0};
}
}  // namespace

WorldFiles::WorldFiles(QMainWindow& window, Simulation& sim, SeededRandom* generator, BusyGate& busy, RunControl& run,
                       LifeCell& clipboard)
    : QObject(&window), window_(window), sim_(sim), generator_(generator), busy_(busy), run_(run),
      clipboard_(clipboard) {
  mFile = new QMenu(QStringLiteral("&File"), &window);
  const QList<QAction*> menus = window.menuBar()->actions();
  window.menuBar()->insertMenu(menus.isEmpty() ? nullptr : menus.first(), mFile);
  mFileSave = mFile->addAction(QStringLiteral("&Save World…"));
  mFileSave->setShortcut(QKeySequence::Save);
  mFileOpen = mFile->addAction(QStringLiteral("&Open World…"));
  mFileOpen->setShortcut(QKeySequence::Open);
  connect(mFileSave, &QAction::triggered, this, &WorldFiles::mFileSaveClick);
  connect(mFileOpen, &QAction::triggered, this, &WorldFiles::mFileOpenClick);
  setDialogs(nullptr);
}

WorldFiles::~WorldFiles() = default;

void WorldFiles::setDialogs(WorldFileDialogs* dialogs) {
  if (!dialogs) {
    if (!ownDialogs_) ownDialogs_ = std::make_unique<QtWorldFileDialogs>(&window_);
    dialogs = ownDialogs_.get();
  }
  dialogs_ = dialogs;
}

void WorldFiles::tickEnded() {
  ++ticksSinceSave_;
  ++ticksSinceAutosave_;
}

// The world waits while a dialog is open, so that what is saved is what the user saw.
void WorldFiles::mFileSaveClick() {
  busy_.runWhenFree("save", [this] {
    QString path;
    {
      const BusyGate::Guard dialog = busy_.enter(BusyGate::Work::LongCommand);
      path = dialogs_->askSavePath(worldPath_);
    }
    if (!path.isEmpty()) saveWorld(path);
  });
}

void WorldFiles::mFileOpenClick() {
  busy_.runWhenFree("open", [this] {
    QString path;
    {
      const BusyGate::Guard dialog = busy_.enter(BusyGate::Work::LongCommand);
      path = dialogs_->askOpenPath();
    }
    if (!path.isEmpty()) openWorld(path);
  });
}

bool WorldFiles::saveWorld(const QString& path) {
  if (!generator_) {
    dialogs_->showError(QStringLiteral("Cannot save the world: its random source cannot be saved."));
    return false;
  }
  if (const auto error = saveWorldFile(path.toStdString(), sim_, *generator_, windowExtras(sim_, clipboard_, run_.ticks()))) {
    dialogs_->showError(QString::fromStdString(*error));
    return false;
  }
  worldPath_ = path;
  ticksSinceSave_ = 0;
  return true;
}

bool WorldFiles::openWorld(const QString& path) {
  WorldFileExtras extras;
  const auto error = generator_ ? loadWorldFile(path.toStdString(), sim_, *generator_, extras)
                                : std::optional<std::string>("Cannot open a world here: the random source cannot be set.");
  if (error) {
    dialogs_->showError(QString::fromStdString(*error));
    return false;
  }
  clipboard_ = extras.clipboard.value_or(LifeCell{});
  run_.worldStarted(extras.tick);
  worldPath_ = path;
  ticksSinceSave_ = 0;
  opened();
  return true;
}

bool WorldFiles::mayClose() {
  if (busy_.busy()) {
    busy_.runWhenFree("close", [this] { window_.close(); });
    return false;
  }
  if (ticksSinceSave_ > kTicksPerMinute) {
    const BusyGate::Guard dialog = busy_.enter(BusyGate::Work::LongCommand);
    const WorldFileDialogs::UnsavedChoice choice = dialogs_->askUnsavedChanges();
    bool keepOpen = choice == WorldFileDialogs::UnsavedChoice::Cancel;
    if (choice == WorldFileDialogs::UnsavedChoice::Save) {
      const QString path = worldPath_.isEmpty() ? dialogs_->askSavePath(worldPath_) : worldPath_;
      keepOpen = path.isEmpty() || !saveWorld(path);
    }
    if (keepOpen) return false;
  }
  if (!autosaveFolder_.isEmpty()) QFile::remove(QDir(autosaveFolder_).filePath(kRunningMarker));
  return true;
}

QString WorldFiles::autosavePath() const {
  return autosaveFolder_.isEmpty() ? QString() : QDir(autosaveFolder_).filePath(kAutosaveName);
}

void WorldFiles::enableAutosave(const QString& folder) {
  if (folder.isEmpty() || !QDir().mkpath(folder)) return;
  autosaveFolder_ = folder;
  QFile marker(QDir(folder).filePath(kRunningMarker));
  restoreOffered_ = marker.exists() && QFile::exists(autosavePath());
  if (marker.open(QIODevice::WriteOnly)) marker.close();
  if (!autosaveTimer_) {
    autosaveTimer_ = new QTimer(this);
    connect(autosaveTimer_, &QTimer::timeout, this, [this] { busy_.runWhenFree("autosave", [this] { autosave(); }); });
  }
  autosaveTimer_->start(kAutosaveIntervalMs);
}

// An automatic save keeps the user's own file and its unsaved state as they are; a failure is
// left silent, as the next one may succeed and the user's own saves report theirs.
void WorldFiles::autosave() {
  if (autosaveFolder_.isEmpty() || ticksSinceAutosave_ == 0 || !generator_) return;
  if (!saveWorldFile(autosavePath().toStdString(), sim_, *generator_, windowExtras(sim_, clipboard_, run_.ticks())))
    ticksSinceAutosave_ = 0;
}

bool WorldFiles::startFromFile() {
  QString path = startPath_;
  if (path.isEmpty() && restoreOffered_) {
    restoreOffered_ = false;
    if (dialogs_->askRestoreAutosave()) path = autosavePath();
  }
  if (path.isEmpty() || !openWorld(path)) return false;
  if (path == autosavePath()) worldPath_.clear();  // the user's next save asks where
  return true;
}
