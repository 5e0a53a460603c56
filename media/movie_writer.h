#pragma once
// A movie file written frame by frame on the caller's thread. The file is always left playable:
// finishing writes what was encoded so far, also after a failed frame (a full disk), as far as the
// container allows.

#include "media/movie_format.h"
#include "render/rgb.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct MovieSettings {
  std::string path;
  int width = 0, height = 0;         ///< pixels of every frame in the file, even
  int framesPerSecond = 30;          ///< playback rate
};

class MovieWriter {
public:
  /// Opens the file for writing (to a temporary file beside it, renamed over the path when
  /// finished); null with a one-sentence `error` for a path, extension or size it cannot take.
  static std::unique_ptr<MovieWriter> open(const MovieSettings& settings, std::string& error);
  /// The sentence open() would refuse these settings with for their path, extension, size or
  /// rate, found without writing anything; empty when they look fine.
  static std::string refusal(const MovieSettings& settings);
  virtual ~MovieWriter() = default;

  /// Adds a picture of 0xAARRGGBB pixels, `stride` pixels per row. A picture of the movie's size
  /// goes in exactly; one a pixel wider or higher (an odd view) loses its last column or row;
  /// another size is scaled to the movie's. False, with error(), when encoding or writing failed;
  /// later frames are then refused.
  virtual bool addFrame(const Rgb* pixels, int width, int height, std::ptrdiff_t stride) = 0;
  /// Flushes the encoder and closes the file; false, with error(), when that failed.
  virtual bool finish() = 0;

  virtual int64_t framesWritten() const = 0;
  virtual const std::string& error() const = 0;
};
