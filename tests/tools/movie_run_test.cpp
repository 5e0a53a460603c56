// Movies from the headless runner: each container read back by ffprobe, the run unchanged by
// recording it, bad movie options refused before the run, and a disk that fills up mid-way.

#include "media/movie_probe.h"
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/mount.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// The trailing space lets a test append its own options directly after this string.
const std::string kWorld = "--plants 300 --animals 30 --every 0 --no-progress ";

// Binary mode keeps every byte as stored. A file that cannot be opened gives an empty string, so a
// comparison with the expected text fails instead of passing by accident.
std::string readFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The runner's last line of output: the final line with the state hash.
std::string finalLine(const std::string& output) {
  // The search runs from the back, so an earlier "final:" in the output does not count. Output
  // without one gives "", which also means that two runs lacking the line compare equal.
  const auto start = output.rfind("final:");
  return start == std::string::npos ? "" : output.substr(start);
}

// The extension keeps its leading dot, because the tests append it directly to a file stem.
struct ContainerCase {
  std::string extension, codec;
};

// Fixture of the parameterised test only. The plain TESTs that share its name derive from
// testing::Test and run once, not once per container.
class RunnerMovie : public testing::TestWithParam<ContainerCase> {};

// 1,000 ticks are 10 simulated seconds: a frame every simulated second gives ten, two seconds of
// movie at five frames a second.
TEST_P(RunnerMovie, TimeLapseHasTheFramesSizeAndLengthAskedFor) {
  ScratchFolder folder;
  const std::string movie = folder.file("lapse" + GetParam().extension);
  const ProgramRun run = runTool("kestrelle_headless", kWorld + "--ticks 1000 --movie " + shellQuoted(movie) +
                                                           " --frame-every 1 --movie-size 160x100 --movie-fps 5");
  // Fatal, so that a failed run shows its own output and no missing movie is probed.
  ASSERT_EQ(run.status, 0) << run.output;
  expectProbedMovie(movie, GetParam().codec, 160, 100, 10, 2.0);
}

// The name generator drops the dot, since GoogleTest allows only letters, digits and underscores
// in parameter names: ".mp4" becomes "mp4".
INSTANTIATE_TEST_SUITE_P(Containers, RunnerMovie,
                         testing::Values(ContainerCase{".mp4", "h264"}, ContainerCase{".webm", "vp9"},
                                         ContainerCase{".mkv", "ffv1"}, ContainerCase{".gif", "gif"}),
                         [](const auto& info) { return info.param.extension.substr(1); });

TEST(RunnerMovie, RecordingChangesNothingOfTheRun) {
  ScratchFolder folder;
  // The space in the name makes the test depend on the quoting of the path.
  const std::string movie = folder.file("every repaint.mkv");
  // Seed and tick count match the recorded run below, so the two differ only in the caption and
  // movie options.
  const std::string plain = runTool("kestrelle_headless", kWorld + "--ticks 600 --seed 7").output;
  const ProgramRun recorded =
      runTool("kestrelle_headless", kWorld + "--ticks 600 --seed 7 --caption --movie " + shellQuoted(movie));
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  EXPECT_EQ(finalLine(recorded.output), finalLine(plain));
  // Without this check two outputs that both lack a final line would pass as equal.
  EXPECT_FALSE(finalLine(plain).empty());
  // By default a frame at every repaint, every 0.1 s of the 6 s, at the window's view size made even.
  const ProbedMovie probed = probeMovie(movie);
  EXPECT_EQ(probed.width, 492);
  EXPECT_EQ(probed.height, 310);
  EXPECT_GE(probed.frames, 50);
  EXPECT_LE(probed.frames, 60);
}

TEST(RunnerMovie, ReplayOfAKeyframeRecordsTheReplayedTicks) {
  ScratchFolder folder;
  const std::string keyframes = folder.file("record"), movie = folder.file("replay.mkv");
  // Of 800 ticks with a keyframe every 500, the one at tick 500 is the last before 700, so both
  // replays below start there.
  ASSERT_EQ(runTool("kestrelle_headless", kWorld + "--ticks 800 --keyframes " + shellQuoted(keyframes) +
                                              " --keyframe-every 500").status, 0);
  const std::string plain = runTool("kestrelle_headless", "--every 0 --replay " + shellQuoted(keyframes) + " --to 700").output;
  const ProgramRun recorded = runTool("kestrelle_headless", "--every 0 --replay " + shellQuoted(keyframes) +
                                                                " --to 700 --frame-every 0.5 --movie " + shellQuoted(movie));
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  EXPECT_EQ(finalLine(recorded.output), finalLine(plain));
  // Half a simulated second is 50 ticks, so the 200 replayed ticks give 200 / 50 = 4 frames, and
  // the end tick 700 adds none.
  EXPECT_EQ(probeMovie(movie).frames, 4);  // from the keyframe at tick 500: 500, 550, 600, 650
}

struct BadMovieCase {
  std::string arguments;  ///< with FOLDER for the scratch folder
  std::string message;    ///< the sentence, or its start
};

TEST(RunnerMovie, BadMovieOptionsAreRefusedBeforeTheRunWithOneSentence) {
  // Several cases sit next to each other on purpose. 100000 is read as a number and then fails the
  // range, while 99999999999 is already refused as a value. 200 frames a second is within the
  // general limit of 240 but over the GIF's 100. 8192x8192 passes the limit for each side and
  // fails only on memory.
  const std::vector<BadMovieCase> cases = {
      {"--movie FOLDER/movie.avi", "The movie \"FOLDER/movie.avi\" has no known extension: use .mp4, .webm, .mkv or .gif."},
      {"--movie FOLDER/movie.mp4 --movie-size 497x320", "The movie size 497x320 is odd: both sides must be even."},
      {"--movie FOLDER/movie.mp4 --movie-size 0x320", "The movie size 0x320 is out of range: each side must be 2 to 8192 pixels."},
      {"--movie FOLDER/movie.mp4 --movie-size 100000x64", "The movie size 100000x64 is out of range"},
      {"--movie FOLDER/movie.mp4 --movie-size 99999999999x64", "bad value for --movie-size: '99999999999x64'"},
      {"--movie FOLDER/movie.mp4 --movie-size 640", "bad value for --movie-size: '640' (WIDTHxHEIGHT in pixels"},
      {"--movie FOLDER/movie.mp4 --movie-fps 0", "The movie rate of 0 frames a second is out of range: use 1 to 240."},
      {"--ticks 100 --movie FOLDER/fast.gif --movie-fps 200",
       "The movie rate of 200 frames a second is out of range for a GIF: use 1 to 100."},
      {"--ticks 1 --movie FOLDER/huge.webm --movie-size 8192x8192",
       "The movie size 8192x8192 would take about 9.4 GB of memory as VP9 in WebM, more than the 2 GB a movie may "
       "take: choose a smaller size."},
      {"--movie FOLDER/movie.mp4 --frame-every 0", "bad value for --frame-every: '0'"},
      {"--movie FOLDER/missing/movie.mp4", "The movie \"FOLDER/missing/movie.mp4\" cannot be written:"},
      {"--movie FOLDER/taken.mkv", "The movie \"FOLDER/taken.mkv\" cannot be written: it is a folder."},
      {"--frame-every 2", "--frame-every needs --movie"},
      {"--caption", "--caption needs --movie"},
      {"--verify FOLDER --movie FOLDER/movie.mp4", "--movie cannot be used with --verify"},
  };
  for (const BadMovieCase& c : cases) {
    // A new folder for each case, so that a file left behind by one cannot change the result of
    // the next.
    ScratchFolder folder;
    // One case names this folder as its movie. For the others it is the only entry that may be
    // there afterwards.
    fs::create_directory(folder.file("taken.mkv"));
    // Fills in the folder for both the arguments and the expected message. The search restarts at
    // the beginning after each replacement, so the loop ends only if the scratch path does not
    // itself contain the word FOLDER.
    const auto withFolder = [&folder](std::string text) {
      for (std::size_t at; (at = text.find("FOLDER")) != std::string::npos;) text.replace(at, 6, folder.path.string());
      return text;
    };
    SCOPED_TRACE(c.arguments);
    const ProgramRun run = runTool("kestrelle_headless", "--no-progress " + withFolder(c.arguments));
    EXPECT_EQ(run.status, 2);
    // Position 0 means that nothing was printed before the message. What follows it is free, which
    // is why a case may give only the start of the sentence.
    EXPECT_EQ(run.output.find("kestrelle_headless: " + withFolder(c.message)), 0u) << run.output;
    EXPECT_EQ(run.output.find("final:"), std::string::npos);
    // Neither a movie nor a partly written file may remain after a refusal.
    EXPECT_EQ(filesIn(folder.path), std::vector<std::string>{"taken.mkv"});
  }
}

// A run that records no frame (none ran, or a replay from the keyframe at the very tick) writes no
// movie: the file already there stays whole, and the run says so with bad input's status.
TEST(RunnerMovie, ARunWithoutAFrameLeavesTheOldMovieWhole) {
  ScratchFolder folder;
  const std::string record = folder.file("record");
  // Keyframes every 10 ticks put one at tick 20, so the replay to 20 below has no tick left to
  // run.
  ASSERT_EQ(runTool("kestrelle_headless", kWorld + "--ticks 20 --keyframe-every 10 --keyframes " + shellQuoted(record)).status, 0);
  const struct { std::string options, extension; } cases[] = {
      {kWorld + "--ticks 0", ".gif"},  {kWorld + "--ticks 0", ".mp4"}, {kWorld + "--ticks 0", ".webm"},
      {kWorld + "--ticks 0", ".mkv"}, {"--no-progress --replay " + shellQuoted(record) + " --to 20", ".gif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options + " " + c.extension);
    const std::string movie = folder.file("keep" + c.extension);
    { std::ofstream(movie) << "an older movie"; }
    // Error output is kept apart so that it can be compared as a whole: one sentence and nothing
    // else.
    const ProgramRun run = runCommand(toolPath("kestrelle_headless") + " " + c.options + " --movie " + shellQuoted(movie),
                                      ErrorOutput::Apart);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "kestrelle_headless: The movie \"" + movie + "\" was not written: no frame was recorded.\n");
    EXPECT_EQ(readFileText(movie), "an older movie");
    // Each case cleans up its own movie, so the check after the loop would reveal any other file
    // that a run left behind.
    fs::remove(movie);
  }
  EXPECT_EQ(filesIn(folder.path), std::vector<std::string>{"record"});
}

TEST(RunnerMovie, FullDiskStopsTheRunAndKeepsAPlayableMovie) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  ScratchFolder folder;
  // The 1 MiB file system is mounted over the scratch folder, so the movie soon runs out of space
  // while the real disk is untouched.
  ASSERT_EQ(mount("tmpfs", folder.path.c_str(), "tmpfs", 0, "size=1m"), 0);
  const std::string movie = folder.file("full.mkv");
  const ProgramRun run = runTool("kestrelle_headless", kWorld + "--ticks 100000 --movie-size 320x200 --movie " + shellQuoted(movie));
  // The listing and the probe must come before umount, because the contents of a tmpfs vanish with
  // it. No ASSERT may stand between mount and umount either: its early return would leave the
  // folder mounted.
  const std::vector<std::string> files = filesIn(folder.path);
  const ProbedMovie probed = probeMovie(movie);
  umount(folder.path.c_str());
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("kestrelle_headless: Writing the movie \"" + movie + "\" stopped after "), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find(" frames: the disk is full.\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("final:"), std::string::npos);
  EXPECT_EQ(files, std::vector<std::string>{"full.mkv"});
  EXPECT_EQ(probed.width, 320);
  EXPECT_GT(probed.frames, 0);
}

TEST(RunnerMovie, InterruptedRunFinishesTheMovieAsFarAsItWasRecorded) {
  ScratchFolder folder;
  const std::string movie = folder.file("cut.mkv");
  // After 8 seconds timeout sends SIGINT to the runner, long before a billion ticks could be done.
  // With --preserve-status the result is the runner's own status instead of timeout's 124.
  const ProgramRun run = runCommand("timeout --preserve-status -s INT 8 " + toolPath("kestrelle_headless") + " " + kWorld +
                                    "--ticks 1000000000 --movie-size 64x40 --movie " + shellQuoted(movie));
  // 130 is the usual status for an interrupt: 128 plus 2, the number of SIGINT.
  EXPECT_EQ(run.status, 130) << run.output;
  const std::string says = "; the movie \"" + movie + "\" holds the ";
  const auto at = run.output.find(says);
  // Fatal, because the position is used as an offset into the output just below.
  ASSERT_NE(at, std::string::npos) << run.output;
  // The count follows the phrase directly, and atoi stops at the first character that is not a
  // digit. Without digits it gives 0, which the next check rejects.
  const int frames = std::atoi(run.output.c_str() + at + says.size());
  EXPECT_GT(frames, 0);
  EXPECT_EQ(probeMovie(movie).frames, frames);
  EXPECT_EQ(filesIn(folder.path), std::vector<std::string>{"cut.mkv"});
}

TEST(RunnerMovie, HelpDocumentsTheMovieOptions) {
  const std::string help = runTool("kestrelle_headless", "--help").output;
  for (const char* option : {"--movie FILE", "--frame-every S", "--movie-size WxH", "--movie-fps N", "--caption"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}
}  // namespace
