#include "tools/headless/movie_frames.h"

#include "core/world.h"
#include "render/caption.h"
#include "simulation/headless_run.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
/// The picture the view is drawn in: the movie's size, or the window's view's by default.
std::pair<int, int> pictureSize(const RunOptions& options) {
  return options.movieSize.value_or(std::pair{kDefaultViewWidth, kDefaultViewHeight});
}
}  // namespace

MovieSettings MovieFrames::settingsOf(const RunOptions& options) {
  // The window's view, of odd size, loses its last column and row, as the window's movies do.
  const auto [width, height] = options.movieSize.value_or(std::pair{kDefaultViewWidth & ~1, kDefaultViewHeight & ~1});
  return {options.moviePath, width, height, int(std::min<uint64_t>(options.movieRate, uint64_t(INT32_MAX)))};
}

std::unique_ptr<MovieFrames> MovieFrames::start(const RunOptions& options, uint64_t firstTick, std::string& error) {
  auto recorder = MovieRecorder::start(settingsOf(options), error);
  if (!recorder) return nullptr;
  return std::unique_ptr<MovieFrames>(new MovieFrames(options, firstTick, std::move(recorder)));
}

MovieFrames::MovieFrames(const RunOptions& options, uint64_t firstTick, std::unique_ptr<MovieRecorder> recorder)
    : recorder_(std::move(recorder)), picture_(pictureSize(options).first, pictureSize(options).second), caption_(options.caption),
      firstTick_(firstTick),
      everyTicks_(options.frameEvery > 0 ? std::max<uint64_t>(1, uint64_t(std::llround(options.frameEvery / kTickInterval))) : 0),
      nextTick_(firstTick) {}

/// A frame at the first repaint at or after each multiple of the interval from the first tick.
bool MovieFrames::frameDue(uint64_t tick) {
  if (tick < nextTick_) return false;
  if (everyTicks_ > 0) nextTick_ = firstTick_ + ((tick - firstTick_) / everyTicks_ + 1) * everyTicks_;
  return true;
}

void MovieFrames::walk(Simulation& sim) {
  const uint64_t tick = sim.observation.ticks;
  const bool due = !failed_ && frameDue(tick);
  picture_.repaint(sim, due);
  if (!due) return;
  // Drawn into the picture itself rather than a copy of it: a large movie's frame is hundreds of
  // megabytes, and the next frame's repaint clears the picture anyway.
  if (caption_) drawCaption(picture_.target(), movieCaption(sim, tick));
  recorder_->addFrame(picture_.pixels().data(), picture_.width(), picture_.height(), picture_.width());
  failed_ = !recorder_->failure().empty();
}

std::string MovieFrames::finish() {
  std::string error;
  recorder_->finish(error);
  return error;
}
