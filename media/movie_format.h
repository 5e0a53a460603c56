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

/// Whether a movie may be `width` x `height` pixels: both even, at least 2, at most
/// kLargestMovieSide; else false, with a sentence in `error`.
bool movieSizeAllowed(int width, int height, std::string& error);
