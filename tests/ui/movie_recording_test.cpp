// Recording the world view from the window: the movie plays (read back with ffprobe), REC in
// the status line, the frame timing of every repaint and of a time-lapse, the ends of a
// recording (stop, another world, going back, closing) and the choices that are refused.

#include "window_fixture.h"

#include "core/population_history.h"
#include "core/state_hash.h"
#include "media/movie_probe.h"
#include "simulation/headless_run.h"
#include "ui/movie_recording.h"
#include "ui/run_control.h"
#include "ui/time_machine.h"
#include "ui/view_menu.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <deque>
#include <limits>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace {
constexpr double kTickSeconds = 0.01;

/// Answers "Record Movie…" with canned choices. As the real dialog does, a choice its check
/// refuses is not returned: the refusal is kept, and the user then cancels.
class CannedMovieDialog : public RecordMovieDialog {
public:
  std::optional<MovieChoice> askMovie(const MovieChoice& last, const Check& check) override {
    offered.push_back(last);
    if (answers.empty()) return std::nullopt;
    const MovieChoice choice = answers.front();
    answers.pop_front();
    if (const QString refused = check(choice); !refused.isEmpty()) {
      refusals.push_back(refused);
      return std::nullopt;
    }
    return choice;
  }
  void showError(const QString& message) override { errors.push_back(message); }

  std::deque<MovieChoice> answers;
  std::vector<MovieChoice> offered;
  QStringList refusals, errors;
};

/// The movie as ffprobe reads it.
ProbedMovie probe(const QString& path) { return probeMovie(path.toStdString()); }

/// The pixels of `width` x `height` of the picture from its top-left corner, row by row.
std::vector<Rgb> pixelsOf(const QImage& picture, int width, int height) {
  std::vector<Rgb> pixels;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const Rgb*>(picture.constScanLine(y));
    pixels.insert(pixels.end(), row, row + width);
  }
  return pixels;
}

/// The window over a small seeded world, with canned dialogs and settings of its own; the test
/// runs the ticks, at normal speed with the clock moved 10 ms a tick.
struct RecordingWindow {
  SeededRandom random{29};
  WindowFixture fixture{random};
  CannedMovieDialog movieDialog;
  QTemporaryDir folder;
  MovieRecording& recording = *fixture.window.movieRecording;
  RunControl& run = *fixture.window.runControl;

  RecordingWindow() {
    recording.setDialog(&movieDialog);
    recording.useSettings(std::make_unique<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat));
    fixture.loadAndLayOut();
    fixture.window.formActivate();
    startHeadlessWorld(fixture.sim, 40, 8);
    // The test runs the ticks; the timer stays enabled, as ticks run only while it is.
    fixture.window.tmrMultiTask->start(1 << 30);
  }
  QString file(const QString& name) const { return folder.filePath(name); }
  void tick(int n) {
    for (int i = 0; i < n; ++i) {
      fixture.clock.advance(kTickSeconds);
      fixture.window.tmrMultiTaskTimer();
    }
  }
  /// Ticks of a fast run whose wall clock stands still: the run itself never draws the view.
  void tickFastWithoutDrawing(int n, const std::function<void()>& afterEach = [] {}) {
    run.wallTime = [] { return std::chrono::steady_clock::time_point{}; };
    run.setSpeed(RunSpeed::Fast);
    for (int i = 0; i < n; ++i) {
      run.runFastSlice(1);
      afterEach();
    }
    run.setSpeed(RunSpeed::Normal);
  }
  bool recordingShown() const { return run.statusText().startsWith(QStringLiteral("REC ")); }
  /// The movie's expected size: the view's, made even.
  int evenWidth() const { return fixture.window.picLife->width() & ~1; }
  int evenHeight() const { return fixture.window.picLife->height() & ~1; }
};

struct MovieRecordingTest : ::testing::Test, RecordingWindow {};

struct FormatCase {
  const char* name;
  const char* codec;
};

class EveryFormat : public ::testing::TestWithParam<FormatCase>, public RecordingWindow {};

// Three seconds at normal speed, a frame at every repaint, stopped from the menu.
TEST_P(EveryFormat, RecordsAPlayableMovieOfTheViewAtEveryRepaint) {
  const QString path = file(QString::fromUtf8(GetParam().name));
  movieDialog.answers.push_back({path, 0, false});
  recording.recordItem->trigger();
  ASSERT_TRUE(recording.recording()) << movieDialog.errors.join(' ').toStdString();
  EXPECT_TRUE(recordingShown()) << run.statusText().toStdString();
  EXPECT_EQ(recording.recordItem->text(), QStringLiteral("S&top Recording"));

  const uint64_t samplesBefore = fixture.window.viewMenu->history().samplesTaken();
  tick(300);
  const int64_t frames = recording.frames();
  // One frame for each scheduled repaint, which also takes a sample of the population.
  EXPECT_EQ(frames, int64_t(fixture.window.viewMenu->history().samplesTaken() - samplesBefore));
  EXPECT_GE(frames, 25);
  run.refreshStatus();
  EXPECT_TRUE(run.statusText().startsWith(QStringLiteral("REC %1   Tick ").arg(frames))) << run.statusText().toStdString();

  recording.recordItem->trigger();
  EXPECT_FALSE(recording.recording());
  EXPECT_FALSE(recordingShown()) << run.statusText().toStdString();
  EXPECT_EQ(recording.recordItem->text(), QStringLiteral("Record &Movie…"));
  EXPECT_TRUE(movieDialog.errors.isEmpty()) << movieDialog.errors.join(' ').toStdString();

  const ProbedMovie movie = probe(path);
  EXPECT_EQ(movie.codec, GetParam().codec);
  EXPECT_EQ(movie.width, evenWidth());
  EXPECT_EQ(movie.height, evenHeight());
  EXPECT_EQ(movie.frames, frames);
  tick(20);  // the run goes on
  EXPECT_EQ(recording.frames(), 0);
}

INSTANTIATE_TEST_SUITE_P(MovieRecording, EveryFormat,
                         ::testing::Values(FormatCase{"run.mp4", "h264"}, FormatCase{"run.webm", "vp9"},
                                           FormatCase{"run.mkv", "ffv1"}, FormatCase{"run.gif", "gif"}),
                         [](const auto& info) { return std::string(info.param.codec); });

TEST_F(MovieRecordingTest, TheItemSitsInTheFileMenuBeforeQuit) {
  const QList<QAction*> items = fixture.window.worldFiles->mFile->actions();
  const qsizetype record = items.indexOf(recording.recordItem);
  ASSERT_GE(record, 0);
  EXPECT_TRUE(items[record + 1]->isSeparator());
  EXPECT_EQ(items[record + 2], fixture.window.worldFiles->mFileQuit);
  EXPECT_TRUE(recording.recordItem->shortcut().isEmpty()) << "no key is taken from the window";
}

// A fast run draws the view only now and then; a time-lapse frame that is due is drawn in any
// case, at the first repaint after each step, and shows the world as it is then.
TEST_F(MovieRecordingTest, ATimeLapseTakesAFrameAtTheFirstRepaintAfterEachStepEvenInAFastRun) {
  const QString path = file("lapse.mkv");
  ASSERT_TRUE(recording.start({path, 0.5, false})) << movieDialog.errors.join(' ').toStdString();
  const uint64_t start = run.ticks();
  std::vector<uint64_t> frameTicks;
  QImage firstFrame;
  tickFastWithoutDrawing(390, [&] {
    if (recording.frames() > int64_t(frameTicks.size())) {
      frameTicks.push_back(run.ticks() - start);
      if (firstFrame.isNull()) firstFrame = fixture.window.picLife->picture().copy();
    }
  });
  ASSERT_EQ(frameTicks.size(), 8u);  // at 0, 50, ..., 350 ticks
  for (std::size_t i = 0; i < frameTicks.size(); ++i) {
    EXPECT_GE(frameTicks[i], 50 * i) << "frame " << i;
    EXPECT_LE(frameTicks[i], 50 * i + 11) << "frame " << i << ": the repaints come every 10 or 11 ticks";
  }
  recording.stop();
  EXPECT_EQ(probe(path).frames, 8);

  // The lossless movie's first frame is the view's picture as it was drawn for it.
  const auto frames = decodedFrames(path.toStdString(), evenWidth(), evenHeight());
  ASSERT_EQ(frames.size(), 8u);
  EXPECT_TRUE(frames.front() == pixelsOf(firstFrame, evenWidth(), evenHeight()));
}

TEST_F(MovieRecordingTest, TheCaptionIsDrawnIntoTheFramesAndNotIntoTheView) {
  const QString path = file("caption.mkv");
  ASSERT_TRUE(recording.start({path, 0.5, true}));
  QImage view;
  tickFastWithoutDrawing(60, [&] {
    if (view.isNull() && recording.frames() == 1) view = fixture.window.picLife->picture().copy();
  });
  recording.stop();
  ASSERT_FALSE(view.isNull());
  const int w = evenWidth(), h = evenHeight();
  const auto frames = decodedFrames(path.toStdString(), w, h);
  ASSERT_FALSE(frames.empty());
  const QImage frame(reinterpret_cast<const uchar*>(frames.front().data()), w, h, w * 4, QImage::Format_RGB32);
  // The caption's corner differs from the view; the lower half of the frame is the view's.
  EXPECT_NE(frame.copy(0, 0, w / 2, h / 8), view.copy(0, 0, w / 2, h / 8));
  EXPECT_EQ(frame.copy(0, h / 2, w, h / 2), view.copy(0, h / 2, w, h / 2));
  int white = 0;
  for (int y = 0; y < h / 8; ++y)
    for (int x = 0; x < w / 2; ++x) white += frame.pixel(x, y) == qRgb(255, 255, 255) && view.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(white, 20) << "the caption's white letters";
}

TEST_F(MovieRecordingTest, WithoutARecordingAFastRunStillDrawsOnlyByItsOwnClock) {
  const QImage before = fixture.window.picLife->picture().copy();
  tickFastWithoutDrawing(200);
  EXPECT_EQ(fixture.window.picLife->picture(), before) << "the frozen wall clock never asked for a drawing";
  EXPECT_FALSE(recording.frameDue());
}

// The same seeded world ends in the same state with a movie recorded as without, though a fast
// run that records a time-lapse draws the view where it would not have.
TEST(MovieRecordingRun, ChangesNothingOfTheRun) {
  const auto finalHash = [](bool record) {
    RecordingWindow w;  // the test program's one simulation, afresh
    if (record) {
      EXPECT_TRUE(w.recording.start({w.file("same.mp4"), 0.2, false}));
    }
    w.tick(150);
    w.tickFastWithoutDrawing(150);
    if (record) {
      EXPECT_GE(w.recording.frames(), 12);
      w.recording.stop();
    }
    return stateHashText(computeStateHash(w.fixture.sim));
  };
  const std::string recorded = finalHash(true);
  const std::string plain = finalHash(false);
  EXPECT_EQ(recorded, plain);
}

TEST_F(MovieRecordingTest, OpeningAnotherWorldEndsTheRecordingWithAPlayableFile) {
  ASSERT_TRUE(fixture.window.worldFiles->saveWorld(file("other.kestrelle")));
  const QString path = file("before-open.mp4");
  ASSERT_TRUE(recording.start({path, 0, false}));
  tick(200);
  const int64_t frames = recording.frames();
  ASSERT_GT(frames, 0);
  ASSERT_TRUE(fixture.window.worldFiles->openWorld(file("other.kestrelle")));
  EXPECT_FALSE(recording.recording());
  EXPECT_FALSE(recordingShown()) << run.statusText().toStdString();
  tick(50);
  const ProbedMovie movie = probe(path);
  EXPECT_EQ(movie.codec, "h264");
  EXPECT_EQ(movie.frames, frames);
}

TEST_F(MovieRecordingTest, GoingBackInTheTimelineEndsTheRecording) {
  fixture.window.timeMachine->useSettings(
      std::make_unique<QSettings>(folder.filePath("timeline.ini"), QSettings::IniFormat));
  fixture.window.timeMachine->applySettings(0.5, 64);
  tick(120);
  const QString path = file("before-going-back.webm");
  ASSERT_TRUE(recording.start({path, 0.1, false}));
  tick(120);
  const int64_t frames = recording.frames();
  ASSERT_GT(frames, 0);
  fixture.window.timeMachine->goTo(60);
  ASSERT_LE(run.ticks(), 60u) << fixture.window.timeMachine->message().toStdString();
  EXPECT_FALSE(recording.recording());
  EXPECT_FALSE(recordingShown());
  tick(30);
  EXPECT_EQ(probe(path).frames, frames);
}

TEST_F(MovieRecordingTest, ClosingTheWindowEndsTheRecordingWithAPlayableFile) {
  const QString path = file("closed.gif");
  ASSERT_TRUE(recording.start({path, 0, false}));
  tick(100);
  const int64_t frames = recording.frames();
  ASSERT_TRUE(fixture.window.close());
  EXPECT_FALSE(recording.recording());
  EXPECT_EQ(probe(path).frames, frames);
}

/// A file system of a few megabytes mounted over a folder of the test's (root only).
struct SmallDisk {
  QTemporaryDir folder;
  bool mounted = geteuid() == 0 && mount("tmpfs", folder.path().toLocal8Bit().constData(), "tmpfs", 0, "size=2m") == 0;
  ~SmallDisk() {
    if (mounted) umount(folder.path().toLocal8Bit().constData());
  }
};

TEST_F(MovieRecordingTest, AFullDiskStopsTheRecordingKeepsWhatWasRecordedAndSaysSo) {
  SmallDisk disk;
  if (!disk.mounted) GTEST_SKIP() << "mounting a small file system needs root";
  const QString path = disk.folder.filePath("full.mkv");
  ASSERT_TRUE(recording.start({path, 0, false})) << movieDialog.errors.join(' ').toStdString();
  for (int i = 0; i < 20000 && recording.recording(); ++i) tick(1);
  ASSERT_FALSE(recording.recording()) << "the disk never filled up";
  EXPECT_FALSE(recordingShown());
  ASSERT_EQ(movieDialog.errors.size(), 1);
  const QString sentence = movieDialog.errors.front();
  EXPECT_TRUE(sentence.contains(QStringLiteral("disk is full"))) << sentence.toStdString();
  EXPECT_TRUE(run.statusText().endsWith(sentence)) << "a warning in the status line: " << run.statusText().toStdString();
  EXPECT_EQ(recording.recordItem->text(), QStringLiteral("Record &Movie…"));
  EXPECT_GT(probe(path).frames, 0);
  const uint64_t ticks = run.ticks();
  tick(30);
  EXPECT_EQ(run.ticks(), ticks + 30);
  // The next recording starts afresh, without the old warning.
  ASSERT_TRUE(recording.start({file("after.mp4"), 0, false}));
  EXPECT_FALSE(run.statusText().contains(sentence));
  recording.stop();
}

TEST_F(MovieRecordingTest, TheDialogOffersTheLastChoiceRecorded) {
  const MovieChoice first = recording.lastChoice();
  EXPECT_TRUE(first.path.endsWith(QStringLiteral(".mp4"))) << first.path.toStdString();
  EXPECT_EQ(first.secondsPerFrame, 0);
  const MovieChoice chosen{file("lapse.webm"), 2.5, true};
  movieDialog.answers.push_back(chosen);
  recording.recordClick();
  ASSERT_TRUE(recording.recording());
  recording.recordClick();  // stops without asking
  ASSERT_EQ(movieDialog.offered.size(), 1u);
  recording.recordClick();  // cancelled
  ASSERT_EQ(movieDialog.offered.size(), 2u);
  EXPECT_EQ(movieDialog.offered[1], chosen);
  EXPECT_FALSE(recording.recording());
}

struct RefusedCase {
  const char* what;
  std::function<MovieChoice(const QTemporaryDir&)> choice;
  const char* sentenceHas;  ///< a part of the sentence that names the input
};

class RefusedChoice : public ::testing::TestWithParam<RefusedCase>, public RecordingWindow {};

// The dialog refuses these before anything starts, with one sentence; the run goes on.
TEST_P(RefusedChoice, IsRefusedWithASentenceAndTheRunGoesOn) {
  const RefusedCase& c = GetParam();
  QDir(folder.path()).mkdir(QStringLiteral("a-folder.mp4"));
  const MovieChoice choice = c.choice(folder);
  const QString problem = recording.refusal(choice);
  EXPECT_TRUE(problem.contains(QString::fromUtf8(c.sentenceHas))) << problem.toStdString();
  EXPECT_TRUE(problem.endsWith(QLatin1Char('.'))) << problem.toStdString();

  movieDialog.answers.push_back(choice);
  recording.recordClick();
  ASSERT_EQ(movieDialog.refusals, QStringList{problem});
  EXPECT_FALSE(recording.recording());
  // Started without the dialog, the same choice is refused with the same sentence.
  EXPECT_FALSE(recording.start(choice));
  EXPECT_EQ(movieDialog.errors, QStringList{problem});
  EXPECT_FALSE(recordingShown());
  const uint64_t ticks = run.ticks();
  tick(30);
  EXPECT_EQ(run.ticks(), ticks + 30);
}

INSTANTIATE_TEST_SUITE_P(
    MovieRecording, RefusedChoice,
    ::testing::Values(
        RefusedCase{"unknown_extension", [](const QTemporaryDir& d) { return MovieChoice{d.filePath("run.avi"), 0, false}; }, "run.avi"},
        RefusedCase{"no_extension", [](const QTemporaryDir& d) { return MovieChoice{d.filePath("run"), 0, false}; }, "run"},
        RefusedCase{"no_file", [](const QTemporaryDir&) { return MovieChoice{QString(), 0, false}; }, "file"},
        RefusedCase{"missing_folder", [](const QTemporaryDir& d) { return MovieChoice{d.filePath("gone/run.mp4"), 0, false}; }, "gone"},
        RefusedCase{"a_folder", [](const QTemporaryDir& d) { return MovieChoice{d.filePath("a-folder.mp4"), 0, false}; }, "a-folder.mp4"},
        RefusedCase{"negative_step", [](const QTemporaryDir& d) { return MovieChoice{d.filePath("run.mp4"), -1, false}; }, "-1"},
        RefusedCase{"huge_step", [](const QTemporaryDir& d) { return MovieChoice{d.filePath("run.mp4"), 1e12, false}; }, "1e+12"},
        RefusedCase{"step_not_a_number", [](const QTemporaryDir& d) {
                      return MovieChoice{d.filePath("run.mp4"), std::numeric_limits<double>::quiet_NaN(), false};
                    }, "nan"}),
    [](const auto& info) { return std::string(info.param.what); });

// REC stays in a narrow window, right after the tick, in red.
TEST_F(MovieRecordingTest, RecIsRedAndKeptInANarrowStatusLine) {
  ASSERT_TRUE(recording.start({file("narrow.mp4"), 0, false}));
  tick(30);
  fixture.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.window));
  for (const int width : {260, 3000}) {
    fixture.window.resize(width, 300);
    QCoreApplication::processEvents();
    run.refreshStatus();
    const QString shown = run.statusLine->text();
    SCOPED_TRACE(shown.toStdString());
    EXPECT_EQ(run.statusLine->textFormat(), Qt::RichText);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("<span style=\"color:#e00000\">REC %1</span>").arg(recording.frames())));
    EXPECT_TRUE(shown.contains(QStringLiteral("Tick %1").arg(run.ticks())));
  }
  recording.stop();
  EXPECT_EQ(run.statusLine->textFormat(), Qt::AutoText);
  EXPECT_FALSE(run.statusLine->text().contains(QStringLiteral("REC")));
}
}  // namespace
