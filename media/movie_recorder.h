#pragma once
// Recording a movie without holding up the thread that makes the pictures: frames are copied into
// a short queue and encoded by a thread of the recorder's own. Every frame handed over goes into
// the movie: when encoding falls behind by the whole queue, handing over waits for room, so
// memory stays bounded. The queue holds four frames, or as many as fit into 32 MB (at least one).

#include "media/movie_writer.h"

#include <memory>
#include <string>
#include <vector>

class MovieRecorder {
public:
  /// Opens the movie (as MovieWriter::open) and starts the encoding thread; null with `error`.
  static std::unique_ptr<MovieRecorder> start(const MovieSettings& settings, std::string& error);
  /// Finishes the movie if finish() was not called.
  virtual ~MovieRecorder() = default;

  /// Queues a copy of the picture (waiting only while the queue is full). Ignored after a failure.
  virtual void addFrame(const Rgb* pixels, int width, int height, std::ptrdiff_t stride) = 0;
  /// Encodes what is queued, finishes the file and stops the thread; false, with `error`, when the
  /// movie could not be written whole (what was written stays playable where the container allows).
  virtual bool finish(std::string& error) = 0;

  /// Frames handed over so far.
  virtual int64_t framesAdded() const = 0;
  /// A sentence when encoding or writing failed since the start (a full disk), else empty.
  virtual std::string failure() const = 0;
};
