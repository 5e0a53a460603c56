#include "media/movie_format.h"

#include "simulation/file_paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

std::optional<MovieFormat> movieFormatForPath(const std::string& path, std::string& error) {
  std::string extension = std::filesystem::path(path).extension().string();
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
  if (width < 2 || height < 2 || width > kLargestMovieSide || height > kLargestMovieSide)
    error = "The movie size " + size + " is out of range: each side must be 2 to " +
            std::to_string(kLargestMovieSide) + " pixels.";
  else if (width % 2 != 0 || height % 2 != 0)
    error = "The movie size " + size + " is odd: both sides must be even.";
  else
    return true;
  return false;
}
