/*
 * Records short movies through MovieRecorder and reads them back with ffmpeg or ffprobe. Recording
 * goes from start, which yields a recorder or fills error, through addFrame to finish, or to plain
 * destruction. The lossless MKV allows comparing pixels, while for the MP4 the frame count is
 * compared.
 */
#include "media/movie_recorder.h"
#include "media/movie_probe.h"

#include <gtest/gtest.h>

namespace {
TEST(MovieRecorder, EveryFrameHandedOverIsInTheMovieInOrder) {
  ScratchFolder folder;
  const std::string path = folder.file("queued.mkv");
  std::string error;
  auto recorder = MovieRecorder::start({path, 16, 8, 30}, error);
  ASSERT_TRUE(recorder) << error;
  std::vector<std::vector<Rgb>> given;
  // Rows are 17 pixels apart for a movie 16 wide, so ignoring the stride would slant the picture
  // and let the 17th column in.
  std::vector<Rgb> picture(17 * 8);
  for (int frame = 0; frame < 40; ++frame) {
    // The picture is reused at once: the recorder must have copied it, stride and all.
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = opaqueRgb(frame * 6, int(i % 17) * 15, 7);
    auto& expected = given.emplace_back();
    for (int y = 0; y < 8; ++y) expected.insert(expected.end(), picture.begin() + y * 17, picture.begin() + y * 17 + 16);
    recorder->addFrame(picture.data(), 16, 8, 17);
  }
  EXPECT_EQ(recorder->framesAdded(), 40);
  ASSERT_TRUE(recorder->finish(error)) << error;
  EXPECT_TRUE(recorder->failure().empty());
  EXPECT_EQ(decodedFrames(path, 16, 8), given);
}

TEST(MovieRecorder, RefusesWhatTheWriterRefuses) {
  ScratchFolder folder;
  std::string error;
  EXPECT_FALSE(MovieRecorder::start({folder.file("movie.mov"), 16, 8, 30}, error));
  EXPECT_NE(error.find("has no known extension"), std::string::npos) << error;
}

TEST(MovieRecorder, DestroyedWithoutFinishingStillLeavesThePlayableMovie) {
  ScratchFolder folder;
  const std::string path = folder.file("dropped.mp4");
  std::string error;
  {
    auto recorder = MovieRecorder::start({path, 16, 8, 30}, error);
    ASSERT_TRUE(recorder) << error;
    const std::vector<Rgb> picture(16 * 8, opaqueRgb(0, 255, 0));
    for (int frame = 0; frame < 3; ++frame) recorder->addFrame(picture.data(), 16, 8, 16);
  }
  // The inner scope has ended, so the recorder's destructor has already run when the file is
  // probed.
  EXPECT_EQ(probeMovie(path).frames, 3);
}
}  // namespace
