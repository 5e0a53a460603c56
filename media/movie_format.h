#pragma once
// What a movie file is made of, chosen by its name: H.264 in MP4, VP9 in WebM, FFV1 in Matroska
// (lossless) or an animated GIF; and the sizes the codecs take.

#include <optional>
#include <string>

enum class MovieFormat { Mp4H264, WebmVp9, MatroskaFfv1, Gif };

/// The format a file's extension asks for (".mp4", ".webm", ".mkv", ".gif", any case); none, with
/// a sentence naming the file and the extensions known, for another.
std::optional<MovieFormat> movieFormatForPath(const std::string& path, std::string& error);

/// The largest width or height of a movie, pixels.
inline constexpr int kLargestMovieSide = 8192;

/// The fastest playback rate of any movie, frames per second.
inline constexpr int kFastestMovieRate = 240;
/// The fastest rate `format` can hold: a GIF keeps each frame's time in hundredths of a second,
/// so beyond 100 frames a second two frames would fall on one time.
int fastestMovieRate(MovieFormat format);

/// Whether a movie may be `width` x `height` pixels: both even, at least 2, at most
/// kLargestMovieSide; else false, with a sentence in `error`.
bool movieSizeAllowed(int width, int height, std::string& error);

/// The memory a movie may take while it is recorded: the view's picture, the frames waiting for
/// the encoder and the encoder's and the container's own buffers.
inline constexpr double kMovieMemoryBudget = 2e9;
/// About how much memory recording a `width` x `height` movie in `format` takes, bytes.
double movieMemoryNeeded(MovieFormat format, int width, int height);
/// Whether that fits into kMovieMemoryBudget; else false, with a sentence in `error`.
bool movieMemoryAllowed(MovieFormat format, int width, int height, std::string& error);
