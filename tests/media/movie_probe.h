#pragma once
// Reading a movie back with Debian's ffprobe and ffmpeg, as a player would: its codec, size,
// frame count and length, and its frames decoded to 0xAARRGGBB pixels.

#include "render/rgb.h"
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

struct ProbedMovie {
  std::string codec;
  int width = 0, height = 0;
  int frames = 0;
  double seconds = 0;
};

/// `text` in single quotes for the shell.
inline std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted.append(c == '\'' ? std::string("'\\''") : std::string(1, c));
  return quoted.append("'");
}

/// What ffprobe finds in the movie's first video stream; an empty codec when it finds none.
inline ProbedMovie probeMovie(const std::string& path) {
  const ProgramRun run = runCommand(
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=codec_name,width,height,nb_read_frames "
      "-show_entries format=duration -of default=noprint_wrappers=1 " + shellQuoted(path), ErrorOutput::Apart);
  ProbedMovie movie;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "codec_name") movie.codec = value;
    if (key == "width") movie.width = std::atoi(value.c_str());
    if (key == "height") movie.height = std::atoi(value.c_str());
    if (key == "nb_read_frames") movie.frames = std::atoi(value.c_str());
    if (key == "duration") movie.seconds = std::atof(value.c_str());
  }
  return movie;
}

/// Expects ffprobe to find this codec, size and frame count, and a length within a tenth of a
/// second (a GIF keeps its frames' times in hundredths) of `seconds`.
inline void expectProbedMovie(const std::string& path, const std::string& codec, int width, int height, int frames,
                              double seconds) {
  const ProbedMovie movie = probeMovie(path);
  EXPECT_EQ(movie.codec, codec);
  EXPECT_EQ(movie.width, width);
  EXPECT_EQ(movie.height, height);
  EXPECT_EQ(movie.frames, frames);
  EXPECT_NEAR(movie.seconds, seconds, 0.11);
}

/// The movie's frames decoded by ffmpeg, each `width` x `height` pixels.
inline std::vector<std::vector<Rgb>> decodedFrames(const std::string& path, int width, int height) {
  const ProgramRun run =
      runCommand("ffmpeg -v error -i " + shellQuoted(path) + " -f rawvideo -pix_fmt bgra -", ErrorOutput::Apart);
  const std::size_t frameBytes = std::size_t(width) * std::size_t(height) * sizeof(Rgb);
  std::vector<std::vector<Rgb>> frames;
  for (std::size_t at = 0; frameBytes > 0 && at + frameBytes <= run.output.size(); at += frameBytes) {
    auto& frame = frames.emplace_back(std::size_t(width) * std::size_t(height));
    std::memcpy(frame.data(), run.output.data() + at, frameBytes);
  }
  return frames;
}

/// The names of what `folder` holds, in the order the system lists them.
inline std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

/// A fresh folder under the system's temporary folder, removed with what is in it.
struct ScratchFolder {
  std::filesystem::path path;
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrelle-movie-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  std::string file(const std::string& name) const { return (path / name).string(); }
};
