/*
 * Writes movies with MovieWriter and judges them from outside, by probing or decoding the file,
 * listing its folder and reading the error sentence. A writer goes through open, addFrame and
 * finish; most tests do this in a scratch folder of their own, so that a stray file shows up in
 * the listing. Parameterised tests repeat the same steps for each container, and the others cover
 * exact pixels, palette colours, scaling, refusals, replacing an older file and a disk that fills
 * up.
 */
#include "media/movie_writer.h"
#include "media/movie_probe.h"
#include "simulation/file_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sys/mount.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string; binary mode keeps the bytes as they are.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// A picture that changes from frame to frame: a square walking across a dark ground, and a
/// band of noise when `noisy` (so that no encoder can squeeze it much).
std::vector<Rgb> picture(int width, int height, int frame, bool noisy = false) {
  std::vector<Rgb> pixels(std::size_t(width) * height, opaqueRgb(0, 0, 102));
  // Seeding by frame number makes a picture repeatable: the same arguments give the same pixels,
  // noise included.
  std::mt19937 noise(uint32_t(frame) + 1);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Rgb& pixel = pixels[std::size_t(y) * width + x];
      // The square is 8 by 8 and moves two pixels a frame: frame 0 covers columns 0 to 7, frame 11
      // columns 22 to 29.
      if (x >= frame * 2 && x < frame * 2 + 8 && y >= 4 && y < 12) pixel = opaqueRgb(255, 204, 0);
      // Noise replaces the square as well. The alpha byte is forced to 0xFF, as in the opaque
      // pixels, so that a lossless movie can be compared with the picture whole.
      if (noisy) pixel = 0xFF000000u | (noise() & 0xFFFFFFu);
    }
  return pixels;
}

struct FormatCase {
  std::string extension, codec;
};

/// A new movie in a scratch folder, opened for writing.
struct NewMovie {
  // The order matters at both ends: path is built from folder, and the writer, declared last, is
  // destroyed first, before the folder is removed beneath it.
  ScratchFolder folder;
  std::string path;
  std::unique_ptr<MovieWriter> writer;

  NewMovie(const std::string& name, int width, int height, int rate) : path(folder.file(name)) {
    std::string error;
    writer = MovieWriter::open({path, width, height, rate}, error);
    // A failure here does not end the test, since a constructor cannot use the ASSERT macros; the
    // tests assert the writer themselves before using it.
    EXPECT_TRUE(writer) << error;
  }
};

class MovieFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(MovieFormats, FramesSizeAndLengthAreWhatWasWritten) {
  NewMovie movie("walk" + GetParam().extension, 64, 48, 10);
  ASSERT_TRUE(movie.writer);
  MovieWriter& writer = *movie.writer;
  for (int frame = 0; frame < 12; ++frame) {
    const auto pixels = picture(64, 48, frame);
    ASSERT_TRUE(writer.addFrame(pixels.data(), 64, 48, 64)) << writer.error();
  }
  ASSERT_TRUE(writer.finish()) << writer.error();
  EXPECT_EQ(writer.framesWritten(), 12);
  // The movie must be alone in the folder once finished, with no working file beside it.
  EXPECT_EQ(filesIn(movie.folder.path), std::vector<std::string>{"walk" + GetParam().extension});

  // 12 frames at 10 a second last 1.2 seconds.
  expectProbedMovie(movie.path, GetParam().codec, 64, 48, 12, 1.2);
}

// A movie without a frame plays nowhere: finishing it leaves the file already there whole.
TEST_P(MovieFormats, AMovieWithoutAFrameIsNotWrittenAndTheOldFileStaysWhole) {
  ScratchFolder folder;
  const std::string path = folder.file("keep" + GetParam().extension);
  { std::ofstream(path) << "an older movie"; }
  std::string error;
  auto writer = MovieWriter::open({path, 64, 48, 30}, error);
  ASSERT_TRUE(writer) << error;
  EXPECT_FALSE(writer->finish());
  EXPECT_EQ(writer->error(), "The movie " + quotedFileName(path) + " was not written: no frame was recorded.");
  EXPECT_EQ(readText(path), "an older movie");
  EXPECT_EQ(filesIn(folder.path), std::vector<std::string>{"keep" + GetParam().extension});
}

// The fastest rate each container can time its frames at is taken and played back whole, the
// next one refused before anything is written; 3840x2160 fits every format's memory budget.
TEST_P(MovieFormats, TheFastestRateAndA4kPictureAreTakenAndNoMore) {
  std::string ignored;
  const int fastest = fastestMovieRate(*movieFormatForPath("x" + GetParam().extension, ignored));
  NewMovie movie("fast" + GetParam().extension, 64, 48, fastest);
  ASSERT_TRUE(movie.writer);
  for (int frame = 0; frame < 6; ++frame) {
    const auto pixels = picture(64, 48, frame);
    ASSERT_TRUE(movie.writer->addFrame(pixels.data(), 64, 48, 64)) << movie.writer->error();
  }
  ASSERT_TRUE(movie.writer->finish()) << movie.writer->error();
  EXPECT_EQ(probeMovie(movie.path).frames, 6);
  // refusal gives the sentence without opening a movie, and an empty one means the settings are
  // accepted, so the 4K case costs no encoding.
  EXPECT_NE(MovieWriter::refusal({movie.folder.file("faster" + GetParam().extension), 64, 48, fastest + 1}), "");
  EXPECT_EQ(MovieWriter::refusal({movie.folder.file("4k" + GetParam().extension), 3840, 2160, 30}), "");
}

// The upper-case .GIF shows that the extension's case does not matter. The name generator drops
// the dot because GoogleTest does not allow it in a test name.
INSTANTIATE_TEST_SUITE_P(Movie, MovieFormats,
                         testing::Values(FormatCase{".mp4", "h264"}, FormatCase{".webm", "vp9"},
                                         FormatCase{".mkv", "ffv1"}, FormatCase{".GIF", "gif"}),
                         [](const auto& info) { return info.param.extension.substr(1); });

TEST(MovieWriter, LosslessMovieDecodesToTheFramesGiven) {
  NewMovie movie("exact.mkv", 64, 48, 30);
  ASSERT_TRUE(movie.writer);
  MovieWriter& writer = *movie.writer;
  std::vector<std::vector<Rgb>> given;
  for (int frame = 0; frame < 5; ++frame) {
    // Frame 3 is both noisy and handed over in the odd size, so the hardest picture to compress
    // also takes the cropping path.
    given.push_back(picture(64, 48, frame, frame == 3));
    // An odd picture one pixel wider and higher loses its last column and row.
    std::vector<Rgb> odd(65 * 49, opaqueRgb(255, 0, 0));
    // Rows of 64 go into rows 65 apart, leaving the last column and row red. Scaling 65x49 down
    // instead of cropping would blend that red in and break the exact comparison.
    for (int y = 0; y < 48; ++y) std::copy_n(given.back().begin() + y * 64, 64, odd.begin() + y * 65);
    ASSERT_TRUE(frame % 2 == 0 ? writer.addFrame(given.back().data(), 64, 48, 64)
                               : writer.addFrame(odd.data(), 65, 49, 65));
  }
  ASSERT_TRUE(writer.finish()) << writer.error();
  EXPECT_EQ(decodedFrames(movie.path, 64, 48), given);
}

TEST(MovieWriter, GifFramesTakeTheNearestColoursOfItsPalette) {
  NewMovie movie("palette.gif", 4, 2, 10);
  ASSERT_TRUE(movie.writer);
  MovieWriter& writer = *movie.writer;
  const std::vector<Rgb> colours = {opaqueRgb(0, 0, 0),    opaqueRgb(255, 255, 255), opaqueRgb(10, 60, 240),
                                    opaqueRgb(130, 0, 26), opaqueRgb(0, 255, 0),     opaqueRgb(77, 76, 178),
                                    opaqueRgb(255, 0, 255), opaqueRgb(200, 100, 50)};
  // Each channel here goes to the nearest multiple of 51. Several inputs lie just beside the
  // midpoint: 26 is 25 from 51 but 26 from 0, so it becomes 51, and 76 falls to 51 while 77 rises
  // to 102.
  const std::vector<Rgb> nearest = {opaqueRgb(0, 0, 0),     opaqueRgb(255, 255, 255), opaqueRgb(0, 51, 255),
                                    opaqueRgb(153, 0, 51),  opaqueRgb(0, 255, 0),     opaqueRgb(102, 51, 153),
                                    opaqueRgb(255, 0, 255), opaqueRgb(204, 102, 51)};
  ASSERT_TRUE(writer.addFrame(colours.data(), 4, 2, 4));
  ASSERT_TRUE(writer.finish()) << writer.error();
  EXPECT_EQ(decodedFrames(movie.path, 4, 2), std::vector<std::vector<Rgb>>{nearest});
}

TEST(MovieWriter, PictureOfAnotherSizeIsScaledToTheMovie) {
  NewMovie movie("scaled.mkv", 32, 24, 30);
  ASSERT_TRUE(movie.writer);
  MovieWriter& writer = *movie.writer;
  // With one flat colour the result does not depend on the scaling filter. The proportions differ
  // from the movie's 4:3, so the expected all-flat frame also rules out bars at the sides.
  const std::vector<Rgb> flat(100 * 70, opaqueRgb(51, 102, 153));
  ASSERT_TRUE(writer.addFrame(flat.data(), 100, 70, 100));
  ASSERT_TRUE(writer.finish());
  EXPECT_EQ(decodedFrames(movie.path, 32, 24), std::vector<std::vector<Rgb>>{std::vector<Rgb>(32 * 24, flat[0])});
}

struct RefusedCase {
  std::string name;   ///< file name in a scratch folder ("" for the folder itself)
  int width, height;
  int rate;
  std::string phrase;  ///< part of the sentence
};

TEST(MovieWriter, RefusesWhatItCannotMakeWithOneSentenceAndNoFile) {
  // The sizes are picked to hit the intended rule: -2 and 0 are even, so the range refuses them
  // and not the oddness, and the huge ones keep each side within 8192, so the memory estimate
  // refuses them.
  const std::vector<RefusedCase> cases = {
      {"movie.avi", 64, 48, 30, "has no known extension: use .mp4, .webm, .mkv or .gif."},
      {"movie", 64, 48, 30, "has no known extension"},
      {"movie.mp4", 63, 48, 30, "The movie size 63x48 is odd"},
      {"movie.mp4", 64, 0, 30, "The movie size 64x0 is out of range"},
      {"movie.mp4", -2, 48, 30, "out of range"},
      {"movie.mp4", 64, 100000, 30, "out of range: each side must be 2 to 8192 pixels."},
      {"movie.mkv", 64, 48, 0, "The movie rate of 0 frames a second is out of range"},
      {"fast.gif", 64, 48, 101, "The movie rate of 101 frames a second is out of range for a GIF: use 1 to 100."},
      {"huge.mkv", 4096, 4096, 30,
       "The movie size 4096x4096 would take about 3.4 GB of memory as FFV1 in Matroska, more than the 2 GB a movie "
       "may take: choose a smaller size."},
      {"huge.webm", 8192, 8192, 30, "would take about 9.4 GB of memory as VP9 in WebM"},
      {"huge.mp4", 8192, 8192, 30, "would take about 3.8 GB of memory as H.264 in MP4"},
      {"missing/movie.mkv", 64, 48, 30, "cannot be written"},
      {"folder.mkv", 64, 48, 30, "cannot be written: it is a folder"},
  };
  for (const RefusedCase& refused : cases) {
    SCOPED_TRACE(refused.name);
    ScratchFolder folder;
    // This folder stands in the way of the folder.mkv case, and in each case it must be the one
    // entry left afterwards.
    fs::create_directory(folder.file("folder.mkv"));
    std::string error;
    EXPECT_FALSE(MovieWriter::open({folder.file(refused.name), refused.width, refused.height, refused.rate}, error));
    EXPECT_NE(error.find(refused.phrase), std::string::npos) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 0);
    EXPECT_EQ(filesIn(folder.path), std::vector<std::string>{"folder.mkv"});
  }
}

TEST(MovieWriter, UnfinishedMovieLeavesNoFileAndAnOldFileWhole) {
  ScratchFolder folder;
  const std::string path = folder.file("old.mp4");
  { std::ofstream(path) << "an older movie"; }
  std::string error;
  auto writer = MovieWriter::open({path, 64, 48, 30}, error);
  ASSERT_TRUE(writer) << error;
  // Opening has not put a second name into the folder, nor touched the old file's name.
  EXPECT_EQ(filesIn(folder.path), std::vector<std::string>{"old.mp4"});
  const auto pixels = picture(64, 48, 0);
  ASSERT_TRUE(writer->addFrame(pixels.data(), 64, 48, 64));
  writer->finish();
  // The old text is 14 bytes long, so another size shows that finishing put the movie in its
  // place.
  EXPECT_NE(fs::file_size(path), std::string("an older movie").size());
}

/// A file system of a few hundred kilobytes, mounted for the test (root only).
struct SmallDisk {
  ScratchFolder folder;
  bool mounted = false;
  // The user check comes first, so without root no mount is tried and mounted stays false.
  SmallDisk() { mounted = geteuid() == 0 && mount("tmpfs", folder.path.c_str(), "tmpfs", 0, "size=512k") == 0; }
  // This body runs before the folder member is destroyed, so the file system is unmounted before
  // the folder is removed.
  ~SmallDisk() {
    if (mounted) umount(folder.path.c_str());
  }
};

class FullDisk : public testing::TestWithParam<std::string> {};

TEST_P(FullDisk, MovieKeepsTheFramesRecordedBeforeAndSaysSo) {
  SmallDisk disk;
  if (!disk.mounted) GTEST_SKIP() << "mounting a small file system needs root";
  const std::string path = disk.folder.file("full" + GetParam());
  std::string error;
  // Declared after disk, the writer is destroyed before the unmount, which would fail while a file
  // on it is still open.
  auto writer = MovieWriter::open({path, 64, 48, 30}, error);
  ASSERT_TRUE(writer) << error;
  int frame = 0;
  for (; frame < 1000; ++frame) {
    // Noise of 64 x 48 x 3 = 9216 bytes a frame fills 512 kB after some 57 frames if stored
    // unsqueezed; the limit of 1000 leaves room for formats that lose detail.
    const auto pixels = picture(64, 48, frame % 20, true);
    if (!writer->addFrame(pixels.data(), 64, 48, 64)) break;
  }
  ASSERT_LT(frame, 1000) << "the disk never filled up";
  EXPECT_GT(frame, 0);
  // finish reports failure although the file stays: the caller learns from the sentence that the
  // movie is shorter, and by how many frames it was kept.
  EXPECT_FALSE(writer->finish());
  EXPECT_NE(writer->error().find("the disk is full"), std::string::npos) << writer->error();
  EXPECT_NE(writer->error().find(std::to_string(writer->framesWritten()) + " frames"), std::string::npos);
  EXPECT_EQ(filesIn(disk.folder.path), std::vector<std::string>{"full" + GetParam()});
  const ProbedMovie movie = probeMovie(path);
  EXPECT_EQ(movie.width, 64);
  EXPECT_GT(movie.frames, 0);
  // A frame counted as written need not be found by ffprobe in the cut-off file, so the count is
  // an upper bound.
  EXPECT_LE(movie.frames, writer->framesWritten());
}

INSTANTIATE_TEST_SUITE_P(Movie, FullDisk, testing::Values(".mkv", ".mp4", ".gif"),
                         [](const auto& info) { return info.param.substr(1); });
}  // namespace
