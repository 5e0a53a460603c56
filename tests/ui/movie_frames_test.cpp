// The headless runner's movie shows what the window shows: the same run in the window at Fast
// speed and without a window, frame for frame and pixel for pixel, at the window's view size.

#include "window_fixture.h"

#include "core/rules.h"
#include "media/movie_probe.h"
#include "render/view_picture.h"
#include "ui/run_control.h"

#include <gtest/gtest.h>

namespace {
constexpr uint64_t kSeed = 5;
constexpr double kPlants = 900, kAnimals = 90;
constexpr uint64_t kTicks = 400;

/// The window run at Fast speed with every repaint drawn.
struct FastWindow : StartedWindow {
  /// From the real clock on, which timed the drawing while the window started.
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();

  FastWindow() : StartedWindow(kSeed, kPlants, kAnimals) {
    run.setSpeed(RunSpeed::Fast);
    // The wall clock stands still within a tick and moves an hour between ticks: a fast run
    // then draws at every repaint, as quickly as it likes.
    run.wallTime = [this] { return now; };
  }

  /// The view's picture, `width` x `height` pixels of it from the top-left corner.
  std::vector<Rgb> picture(int width, int height) {
    const QImage& image = window.picLife->picture();
    std::vector<Rgb> pixels;
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const Rgb*>(image.constScanLine(y));
      pixels.insert(pixels.end(), row, row + width);
    }
    return pixels;
  }
};

TEST(MovieFrames, TheWindowsViewStartsAtTheSizeTheRunnerDrawsByDefault) {
  FastWindow w;
  EXPECT_EQ(w.window.picLife->picture().width(), kDefaultViewWidth);
  EXPECT_EQ(w.window.picLife->picture().height(), kDefaultViewHeight);
}

TEST(MovieFrames, RunnersLosslessMovieHoldsTheWindowsPictureOfEveryRepaint) {
  FastWindow w;
  constexpr int kWidth = kDefaultViewWidth & ~1, kHeight = kDefaultViewHeight & ~1;
  ASSERT_EQ(w.window.picLife->picture().format(), QImage::Format_RGB32);
  std::vector<std::vector<Rgb>> shown;
  while (w.run.ticks() < kTicks) {
    const float repaintedBefore = w.sim.scheduler.lastRepaintTime;
    w.now += std::chrono::hours(1);
    w.run.runFastSlice(1);
    if (w.sim.scheduler.lastRepaintTime != repaintedBefore) shown.push_back(w.picture(kWidth, kHeight));
  }
  ASSERT_GT(shown.size(), 30u);
  const Rgb ground = shown.back().front();
  ASSERT_GT(std::count_if(shown.back().begin(), shown.back().end(), [&](Rgb p) { return p != ground; }), 1000)
      << "the window drew no organisms";

  ScratchFolder folder;
  const std::string movie = folder.file("same.mkv");
  const std::string sounds = w.sim.rules[Rule::EnableSounds] ? "on" : "off";
  const ProgramRun run = runCommand(programPath("tools", "kestrelle_headless") + " --seed " + std::to_string(kSeed) +
                                    " --plants " + std::to_string(int(kPlants)) + " --animals " +
                                    std::to_string(int(kAnimals)) + " --ticks " + std::to_string(kTicks) +
                                    " --set mChkEnableSounds=" + sounds + " --every 0 --no-progress --movie " +
                                    shellQuoted(movie));
  ASSERT_EQ(run.status, 0) << run.output;
  const auto frames = decodedFrames(movie, kWidth, kHeight);
  ASSERT_EQ(frames.size(), shown.size());
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(frames[i] == shown[i]) << "frame " << i;
}
}  // namespace
