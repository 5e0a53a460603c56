/*
 * Decides from a path, a size and a format whether a movie can be made, before any file or encoder
 * exists. The format comes from the extension and then sets the fastest rate and the memory
 * estimate. Refusals are returned as whole sentences for the user, and a check that passes leaves
 * the error string untouched.
 */
#include "media/movie_format.h"

#include "simulation/file_paths.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

std::optional<MovieFormat> movieFormatForPath(const std::string& path, std::string& error) {
  // Just the last extension counts: "run.gif.MP4" is an MP4, and a file named ".mp4" has none,
  // since a leading dot belongs to the name.
  std::string extension = std::filesystem::path(path).extension().string();
  // tolower is undefined for negative values, which a plain char of a non-ASCII name can have;
  // hence the unsigned char.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (extension == ".mp4") return MovieFormat::Mp4H264;
  if (extension == ".webm") return MovieFormat::WebmVp9;
  if (extension == ".mkv") return MovieFormat::MatroskaFfv1;
  if (extension == ".gif") return MovieFormat::Gif;
  error = "The movie " + quotedFileName(path) + " has no known extension: use .mp4, .webm, .mkv or .gif.";
  return std::nullopt;
}

bool movieSizeAllowed(int width, int height, std::string& error) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  // Range comes before parity, so 1x1, which fails both, is reported as out of range.
  if (width < 2 || height < 2 || width > kLargestMovieSide || height > kLargestMovieSide)
    error = "The movie size " + size + " is out of range: each side must be 2 to " +
            std::to_string(kLargestMovieSide) + " pixels.";
  else if (width % 2 != 0 || height % 2 != 0)
    error = "The movie size " + size + " is odd: both sides must be even.";
  else
    return true;
  return false;
}

int fastestMovieRate(MovieFormat format) { return format == MovieFormat::Gif ? 100 : kFastestMovieRate; }

namespace {
std::string formatName(MovieFormat format) {
  switch (format) {
    case MovieFormat::Mp4H264: return "H.264 in MP4";
    case MovieFormat::WebmVp9: return "VP9 in WebM";
    case MovieFormat::MatroskaFfv1: return "FFV1 in Matroska";
    case MovieFormat::Gif: return "a GIF";
  }
  return "a movie";
}
}  // namespace

double movieMemoryNeeded(MovieFormat format, int width, int height) {
  // Bytes per pixel, measured as the runner's peak memory beyond a run without a movie at
  // 1024x1024 and 2048x2048: the picture and the frames queued (some 12 bytes together), then
  // the encoder's own, which FFV1 with its packet buffers and VP9 with its look-ahead make large.
  double bytesPerPixel = 0;
  switch (format) {
    case MovieFormat::Mp4H264: bytesPerPixel = 56; break;
    case MovieFormat::WebmVp9: bytesPerPixel = 140; break;
    case MovieFormat::MatroskaFfv1: bytesPerPixel = 200; break;
    case MovieFormat::Gif: bytesPerPixel = 20; break;
  }
  return bytesPerPixel * double(width) * double(height);
}

bool movieMemoryAllowed(MovieFormat format, int width, int height, std::string& error) {
  // At 4096x4096 H.264 needs 56 x 16777216 bytes, about 0.94 GB, and passes; VP9 needs 140 x
  // 16777216, about 2.3 GB, and is refused.
  const double needed = movieMemoryNeeded(format, width, height);
  if (needed <= kMovieMemoryBudget) return true;
  char amount[64];
  std::snprintf(amount, sizeof amount, "%.1f GB", needed / 1e9);
  error = "The movie size " + std::to_string(width) + "x" + std::to_string(height) + " would take about " + amount +
          " of memory as " + formatName(format) + ", more than the " + std::to_string(int(kMovieMemoryBudget / 1e9)) +
          " GB a movie may take: choose a smaller size.";
  return false;
}
