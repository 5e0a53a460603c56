#pragma once
// The headless runner's movie: at a repaint when a frame is due, the view is drawn off the screen
// by the repaint's own walk and handed to the recorder; at the other repaints the walk is the
// plain one. Either way the list is walked exactly once, so the run is the run without a movie.

#include "media/movie_recorder.h"
#include "render/view_picture.h"
#include "tools/headless/options.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MovieFrames {
public:
  /// What the options ask of the movie file.
  static MovieSettings settingsOf(const RunOptions& options);
  /// Opens the movie for a run that starts at `firstTick`; null with a sentence in `error`.
  static std::unique_ptr<MovieFrames> start(const RunOptions& options, uint64_t firstTick, std::string& error);

  /// The repaint's walk (HeadlessHost::walkView).
  void walk(Simulation& sim);
  /// Whether writing the movie failed (a full disk): the run then stops.
  bool failed() const { return failed_; }
  /// Finishes the file with the frames recorded; a sentence when it could not be written whole.
  std::string finish();
  int64_t frames() const { return recorder_->framesAdded(); }

private:
  MovieFrames(const RunOptions& options, uint64_t firstTick, std::unique_ptr<MovieRecorder> recorder);
  bool frameDue(uint64_t tick);

  std::unique_ptr<MovieRecorder> recorder_;
  ViewPicture picture_;
  bool caption_;
  uint64_t firstTick_, everyTicks_, nextTick_;
  bool failed_ = false;
};
