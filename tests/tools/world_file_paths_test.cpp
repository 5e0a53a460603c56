// The headless runner with --load and --save of every kind of path: anything but a regular file
// (or a link to one, or nothing for a save) is bad input, refused before the run starts.

#include "simulation/file_paths.h"
#include "simulation/world_file.h"

#include "support/program_run.h"
#include "tests/simulation/path_kinds.h"
#include "tests/simulation/world_file_fixture.h"

#include <gtest/gtest.h>

namespace {
constexpr int kBadInput = 2;

class RunnerPathKinds : public ::testing::TestWithParam<PathKindCase> {
protected:
  static void SetUpTestSuite() {
    HeadlessWorld w(3);
    startHeadlessWorld(w.sim, 10, 2);
    const std::vector<uint8_t> bytes = packWorldFile(encodeWorldPayload(w.sim, w.random.state(), w.extras()));
    world = new std::string(bytes.begin(), bytes.end());
  }
  static void TearDownTestSuite() { delete world; }
  static std::string* world;  ///< a small world file's bytes

  void SetUp() override {
    if (GetParam().kind == PathKind::Device && ::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    makePathKind(folder.path, GetParam().kind, *world, made);
  }
  ProgramRun run(const std::string& arguments) {
    return runCommand(toolPath("kestrelle_headless") + " --no-progress --ticks 5 " + arguments, ErrorOutput::Apart);
  }
  /// Refused as bad input before the run: no line of the report, one sentence naming the file.
  void expectRefused(const ProgramRun& r, const char* problem) {
    EXPECT_EQ(r.status, kBadInput) << r.errors;
    EXPECT_EQ(r.output, "") << "the run started";
    EXPECT_NE(r.errors.find(quotedFileName(path)), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find(problem), std::string::npos) << r.errors;
  }
  TemporaryFolder folder;
  MadePath made;
  const std::string& path = made.path;
};

TEST_P(RunnerPathKinds, LoadOnlyFromARegularFile) {
  const PathKindCase& c = GetParam();
  if (c.kind == PathKind::Unreadable && ::geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its permissions";
  const ProgramRun r = run("--load '" + path + "'");
  if (c.loadProblem) expectRefused(r, c.loadProblem);
  else EXPECT_EQ(r.status, 0) << r.errors;
}

TEST_P(RunnerPathKinds, SaveOnlyOverARegularFileOrNothing) {
  const PathKindCase& c = GetParam();
  const mode_t typeBefore = pathType(path);
  const ProgramRun r = run("--plants 10 --save '" + path + "'");
  EXPECT_EQ(pathType(path), typeBefore);
  if (c.saveProblem) {
    expectRefused(r, c.saveProblem);
    return;
  }
  EXPECT_EQ(r.status, 0) << r.errors;
  if (c.kind == PathKind::Unreadable) std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  HeadlessWorld loaded(1);
  WorldFileExtras extras;
  EXPECT_EQ(loadWorldFile(path, loaded.sim, loaded.random, extras), std::nullopt);
  EXPECT_EQ(extras.tick, 5u);
}

std::string* RunnerPathKinds::world = nullptr;

INSTANTIATE_TEST_SUITE_P(Kinds, RunnerPathKinds, ::testing::ValuesIn(kPathKinds), pathKindName);

// A save that fails for a system reason (here a file-size limit standing in for a full disk) is a
// failure of the run, not bad input, and leaves the old file whole.
TEST(RunnerSaves, AFailedWriteExitsWithStatusOneAndKeepsTheOldFile) {
  TemporaryFolder folder;
  const std::string path = folder.file("kept.kestrelle");
  std::ofstream(path) << "old";
  const ProgramRun r = runCommand("trap '' XFSZ; ulimit -f 64; " + toolPath("kestrelle_headless") +
                                      " --no-progress --ticks 1 --save '" + path + "'",
                                  ErrorOutput::Apart);
  EXPECT_EQ(r.status, 1) << r.errors;
  EXPECT_NE(r.errors.find("Cannot save the world to " + quotedFileName(path)), std::string::npos) << r.errors;
  EXPECT_EQ(readFile(path), "old");
}
}  // namespace
