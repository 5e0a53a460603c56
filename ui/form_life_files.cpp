// The File menu: saving and opening worlds, the question when closing with unsaved changes, and
// the automatic save that a run which did not close cleanly can be restored from.

#include "core/random_source.h"
#include "core/world.h"
#include "core/sketch.h"
#include "simulation/world_file.h"
#include "ui/stroke_raster.h"
#include "ui/form_life.h"
#include "ui/run_control.h"
#include "ui/world_view.h"
#include "ui/zoom.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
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

void formLife::buildFileMenu() {
  mFile = menuBar()->addMenu(QStringLiteral("&File"));
  mFileSave = mFile->addAction(QStringLiteral("&Save World…"));
  mFileSave->setShortcut(QKeySequence::Save);
  mFileOpen = mFile->addAction(QStringLiteral("&Open World…"));
  mFileOpen->setShortcut(QKeySequence::Open);
  connect(mFileSave, &QAction::triggered, this, &formLife::mFileSaveClick);
  connect(mFileOpen, &QAction::triggered, this, &formLife::mFileOpenClick);
  setWorldFileDialogs(nullptr);
}

void formLife::setWorldFileDialogs(WorldFileDialogs* dialogs) {
  if (!dialogs) {
    if (!ownFileDialogs_) ownFileDialogs_ = std::make_unique<QtWorldFileDialogs>(this);
    dialogs = ownFileDialogs_.get();
  }
  fileDialogs_ = dialogs;
}

SeededRandom* formLife::savedGenerator() const {
  return dynamic_cast<SeededRandom*>(sim_.random);
}

// A tick in progress, or seeding, is not interrupted: a file holds a state between two ticks,
// and a load never replaces the world under running work.
bool formLife::fileCommandsMustWait() const { return sim_.scheduler.inTick || longWork_ > 0; }

void formLife::mFileSaveClick() {
  if (fileCommandsMustWait()) {
    deferredFileCommands_ |= kDeferSave;
    return;
  }
  // The world waits while the dialog is open, so that what is saved is what the user saw.
  ++longWork_;
  const QString path = fileDialogs_->askSavePath(worldPath_);
  --longWork_;
  if (!path.isEmpty()) saveWorld(path);
}

void formLife::mFileOpenClick() {
  if (fileCommandsMustWait()) {
    deferredFileCommands_ |= kDeferOpen;
    return;
  }
  ++longWork_;
  const QString path = fileDialogs_->askOpenPath();
  --longWork_;
  if (!path.isEmpty()) openWorld(path);
}

bool formLife::saveWorld(const QString& path) {
  const SeededRandom* generator = savedGenerator();
  if (!generator) {
    fileDialogs_->showError(QStringLiteral("Cannot save the world: its random source cannot be saved."));
    return false;
  }
  if (const auto error = saveWorldFile(path.toStdString(), sim_, *generator, windowExtras(sim_, clipboardCell, runControl->ticks()))) {
    fileDialogs_->showError(QString::fromStdString(*error));
    return false;
  }
  worldPath_ = path;
  ticksSinceSave_ = 0;
  return true;
}

bool formLife::openWorld(const QString& path) {
  SeededRandom* generator = savedGenerator();
  WorldFileExtras extras;
  const auto error = generator ? loadWorldFile(path.toStdString(), sim_, *generator, extras)
                               : std::optional<std::string>("Cannot open a world here: the random source cannot be set.");
  if (error) {
    fileDialogs_->showError(QString::fromStdString(*error));
    return false;
  }
  clipboardCell = extras.clipboard.value_or(LifeCell{});
  runControl->worldStarted(extras.tick);
  worldPath_ = path;
  ticksSinceSave_ = 0;
  worldStarted_ = true;
  for (const RuleInfo& info : ruleTable()) ruleItems_[int(info.rule)]->setChecked(sim_.rules[info.rule]);
  showZoomItem();
  applyPalette();
  picLife->setBorderSingle(false);
  drawLoadedWorld();
  tmrMultiTask->start();
  return true;
}

// What the next repaint will draw, without its walk: the cursor and counters stay as loaded.
void formLife::drawLoadedWorld() {
  updateDrawingScale();
  picLife->clear();
  drawStrokesOf([this](const DrawItem& draw) {
    sim_.liveList.forEachSketchAfterCurrent([&](int x, int y, const Sketch& sketch) {
      if (insideActiveWindow(sim_, float(x), float(y))) draw(float(x), float(y), sketch);
    });
  });
}

void formLife::runDeferredFileCommands() {
  const int commands = deferredFileCommands_;
  deferredFileCommands_ = 0;
  if (commands & kDeferAutosave) autosave();
  if (commands & kDeferSave) mFileSaveClick();
  if (commands & kDeferOpen) mFileOpenClick();
  if (commands & kDeferClose) close();
}

void formLife::closeEvent(QCloseEvent* event) {
  if (fileCommandsMustWait()) {
    deferredFileCommands_ |= kDeferClose;
    event->ignore();
    return;
  }
  if (worldStarted_ && ticksSinceSave_ > kTicksPerMinute) {
    ++longWork_;
    const WorldFileDialogs::UnsavedChoice choice = fileDialogs_->askUnsavedChanges();
    bool keepOpen = choice == WorldFileDialogs::UnsavedChoice::Cancel;
    if (choice == WorldFileDialogs::UnsavedChoice::Save) {
      const QString path = worldPath_.isEmpty() ? fileDialogs_->askSavePath(worldPath_) : worldPath_;
      keepOpen = path.isEmpty() || !saveWorld(path);
    }
    --longWork_;
    if (keepOpen) {
      event->ignore();
      return;
    }
  }
  if (!autosaveFolder_.isEmpty()) QFile::remove(QDir(autosaveFolder_).filePath(kRunningMarker));
  QMainWindow::closeEvent(event);
}

QString formLife::autosavePath() const {
  return autosaveFolder_.isEmpty() ? QString() : QDir(autosaveFolder_).filePath(kAutosaveName);
}

void formLife::enableAutosave(const QString& folder) {
  if (folder.isEmpty() || !QDir().mkpath(folder)) return;
  autosaveFolder_ = folder;
  QFile marker(QDir(folder).filePath(kRunningMarker));
  restoreOffered_ = marker.exists() && QFile::exists(autosavePath());
  if (marker.open(QIODevice::WriteOnly)) marker.close();
  if (!autosaveTimer_) {
    autosaveTimer_ = new QTimer(this);
    connect(autosaveTimer_, &QTimer::timeout, this, [this] {
      if (fileCommandsMustWait()) deferredFileCommands_ |= kDeferAutosave;
      else autosave();
    });
  }
  autosaveTimer_->start(kAutosaveIntervalMs);
}

// An automatic save keeps the user's own file and its unsaved state as they are; a failure is
// left silent, as the next one may succeed and the user's own saves report theirs.
void formLife::autosave() {
  const SeededRandom* generator = savedGenerator();
  if (autosaveFolder_.isEmpty() || !worldStarted_ || ticksSinceAutosave_ == 0 || !generator) return;
  if (!saveWorldFile(autosavePath().toStdString(), sim_, *generator, windowExtras(sim_, clipboardCell, runControl->ticks())))
    ticksSinceAutosave_ = 0;
}

bool formLife::startFromFile() {
  QString path = startPath_;
  if (path.isEmpty() && restoreOffered_) {
    restoreOffered_ = false;
    if (fileDialogs_->askRestoreAutosave()) path = autosavePath();
  }
  if (path.isEmpty() || !openWorld(path)) return false;
  if (path == autosavePath()) worldPath_.clear();  // the user's next save asks where
  return true;
}
