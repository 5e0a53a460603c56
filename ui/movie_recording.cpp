#include "ui/movie_recording.h"

#include "core/world.h"
#include "media/movie_recorder.h"
#include "render/caption.h"
#include "ui/busy_gate.h"
#include "ui/run_control.h"
#include "ui/world_files.h"
#include "ui/world_view.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {
const QString kRecordText = QStringLiteral("Record &Movie…");
const QString kStopText = QStringLiteral("S&top Recording");
const QString kPathKey = QStringLiteral("movie/path");
const QString kSecondsKey = QStringLiteral("movie/secondsPerFrame");
const QString kCaptionKey = QStringLiteral("movie/caption");
/// The view is repainted every 0.1 s of the run's clock: a movie of every repaint plays at the
/// run's own pace at normal speed; a time-lapse plays ten of its steps a second.
constexpr int kFramesPerSecond = 10;
constexpr double kSecondsPerTick = 0.01;
}  // namespace

MovieRecording::MovieRecording(const Parts& parts)
    : QObject(&parts.window), window_(parts.window), sim_(parts.sim), run_(parts.run), busy_(parts.busy),
      view_(parts.view) {
  recordItem = new QAction(kRecordText, &parts.window);
  recordItem->setObjectName(QStringLiteral("mFileRecordMovie"));
  parts.files.mFile->insertAction(parts.files.mFileQuit, recordItem);
  parts.files.mFile->insertSeparator(parts.files.mFileQuit);
  connect(recordItem, &QAction::triggered, this, &MovieRecording::recordClick);
  setDialog(nullptr);
}

// The recorder's own end finishes the file if stop() never ran.
MovieRecording::~MovieRecording() = default;

void MovieRecording::setDialog(RecordMovieDialog* dialog) {
  if (!dialog) {
    if (!ownDialog_) ownDialog_ = std::make_unique<QtRecordMovieDialog>(&window_);
    dialog = ownDialog_.get();
  }
  dialog_ = dialog;
}

void MovieRecording::useSettings(std::unique_ptr<QSettings> settings) { settings_ = std::move(settings); }

MovieChoice MovieRecording::lastChoice() const {
  QSettings programSettings;
  const QSettings& s = settings_ ? *settings_ : programSettings;
  QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
  if (!QFileInfo(folder).isDir()) folder = QDir::homePath();
  MovieChoice last;
  last.path = s.value(kPathKey, QDir(folder).filePath(QStringLiteral("kestrelle.mp4"))).toString();
  const double seconds = s.value(kSecondsKey, 0.0).toDouble();
  // A setting edited by hand out of range comes back as a frame at every repaint.
  last.secondsPerFrame = seconds >= kFewestSecondsPerFrame && seconds <= kMostSecondsPerFrame ? seconds : 0;
  last.caption = s.value(kCaptionKey, false).toBool();
  return last;
}

// The dialog waits for the tick in progress, and the world waits while it is open.
void MovieRecording::recordClick() {
  busy_.runWhenFree("record movie", [this] {
    if (recording()) return stop();
    std::optional<MovieChoice> choice;
    {
      const BusyGate::Guard dialog = busy_.enter(BusyGate::Work::LongCommand);
      choice = dialog_->askMovie(lastChoice(), [this](const MovieChoice& c) { return refusal(c); });
    }
    if (choice) start(*choice);
  });
}

// The movie keeps the view's size at the start, made even; a view resized later is scaled to it.
MovieSettings MovieRecording::settingsFor(const MovieChoice& choice) const {
  return {choice.path.toStdString(), view_.innerWidth() & ~1, view_.innerHeight() & ~1, kFramesPerSecond};
}

QString MovieRecording::refusal(const MovieChoice& choice) const {
  if (choice.path.isEmpty()) return QStringLiteral("Choose a file to record the movie to.");
  const double seconds = choice.secondsPerFrame;
  if (!(seconds == 0 || (seconds >= kFewestSecondsPerFrame && seconds <= kMostSecondsPerFrame)))
    return QStringLiteral("A time-lapse takes a frame every %1 to %2 simulated seconds, not %3.")
        .arg(kFewestSecondsPerFrame)
        .arg(QLocale(QLocale::English).toString(kMostSecondsPerFrame, 'f', 0))
        .arg(seconds);
  return QString::fromStdString(MovieWriter::refusal(settingsFor(choice)));
}

bool MovieRecording::start(const MovieChoice& choice) {
  stop();
  QString problem = refusal(choice);
  if (problem.isEmpty()) {
    std::string error;
    recorder_ = MovieRecorder::start(settingsFor(choice), error);
    if (!recorder_) problem = QString::fromStdString(error);
  }
  if (!problem.isEmpty()) {
    dialog_->showError(problem);
    return false;
  }
  choice_ = choice;
  nextFrameTick_ = run_.ticks();
  lastFrameTick_.reset();
  if (warned_) run_.setWarning({});
  warned_ = false;
  QSettings programSettings;
  QSettings& s = settings_ ? *settings_ : programSettings;
  s.setValue(kPathKey, choice.path);
  s.setValue(kSecondsKey, choice.secondsPerFrame);
  s.setValue(kCaptionKey, choice.caption);
  recordItem->setText(kStopText);
  run_.setRecordedFrames(0);
  return true;
}

void MovieRecording::stop() {
  if (!recorder_) return;
  if (const auto error = finishMovie()) tell(*error);
}

std::optional<QString> MovieRecording::finishMovie() {
  std::string error;
  const bool whole = recorder_->finish(error);
  recorder_.reset();
  recordItem->setText(kRecordText);
  run_.setRecordedFrames(std::nullopt);
  if (whole) return std::nullopt;
  return QString::fromStdString(error);
}

void MovieRecording::tell(const QString& sentence) {
  run_.setWarning(sentence);
  warned_ = true;
  // Told between two ticks: a failure is noticed inside a repaint.
  busy_.runWhenFree("movie failed", [this, sentence] {
    const BusyGate::Guard dialog = busy_.enter(BusyGate::Work::LongCommand);
    dialog_->showError(sentence);
  });
}

int64_t MovieRecording::frames() const { return recorder_ ? recorder_->framesAdded() : 0; }

uint64_t MovieRecording::ticksPerFrame() const {
  if (choice_.secondsPerFrame <= 0) return 0;
  return std::max<uint64_t>(1, uint64_t(std::llround(choice_.secondsPerFrame / kSecondsPerTick)));
}

// A world started again counts its ticks from 0: the time-lapse goes on from there.
bool MovieRecording::frameDue() const {
  if (!recorder_ || ticksPerFrame() == 0) return false;
  const uint64_t tick = run_.ticks();
  return tick >= nextFrameTick_ || (lastFrameTick_ && tick < *lastFrameTick_);
}

void MovieRecording::afterRepaint(bool drawn) {
  if (!recorder_ || !drawn) return;
  const uint64_t step = ticksPerFrame();
  if (step > 0 && !frameDue()) return;
  const uint64_t tick = run_.ticks();
  const QImage& picture = view_.picture();
  if (picture.isNull() || picture.depth() != 32) return;
  const Rgb* pixels = reinterpret_cast<const Rgb*>(picture.constBits());
  const std::ptrdiff_t stride = picture.bytesPerLine() / 4;
  // The caption goes into a copy: the view's own picture stays as the user sees it.
  if (choice_.caption) {
    captioned_.assign(pixels, pixels + stride * picture.height());
    drawCaption({captioned_.data(), stride, picture.width(), picture.height()}, movieCaption(sim_, tick));
    pixels = captioned_.data();
  }
  recorder_->addFrame(pixels, picture.width(), picture.height(), stride);
  if (step > 0) {
    // The steps keep to the grid from the start; a world started again begins a new grid.
    nextFrameTick_ = tick < nextFrameTick_ ? tick + step : nextFrameTick_ + ((tick - nextFrameTick_) / step + 1) * step;
  }
  lastFrameTick_ = tick;
  run_.setRecordedFrames(recorder_->framesAdded());
  // What was encoded before the failure stays in the file; the run goes on.
  if (const std::string failure = recorder_->failure(); !failure.empty()) {
    finishMovie();
    tell(QString::fromStdString(failure));
  }
}
