// What loading and saving do with each kind of path, with files killed in the middle of a save,
// and with names that would garble a message.

#include "simulation/file_paths.h"
#include "simulation/safe_file_write.h"
#include "simulation/world_file.h"

#include "core/state_hash.h"
#include "tests/simulation/path_kinds.h"
#include "tests/simulation/world_file_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <set>
#include <sys/wait.h>

namespace {
/// A small world, saved as bytes, and the hash its file loads to.
struct SmallWorld {
  SmallWorld() {
    startHeadlessWorld(w.sim, 20, 4);
    bytes = packWorldFile(encodeWorldPayload(w.sim, w.random.state(), w.extras()));
    hash = computeStateHash(w.sim);
  }
  HeadlessWorld w{6};
  std::vector<uint8_t> bytes;
  uint64_t hash = 0;
  std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

std::set<std::string> namesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class PathKinds : public ::testing::TestWithParam<PathKindCase> {
protected:
  // Built once: a world takes long to make in a sanitizer build. `world` holds the bytes the
  // made paths hold; saves run it on and save it.
  static void SetUpTestSuite() {
    shared = new SmallWorld;
    scratch = new HeadlessWorld(9);
  }
  static void TearDownTestSuite() {
    delete shared;
    delete scratch;
  }
  static SmallWorld* shared;
  static HeadlessWorld* scratch;

  void SetUp() override {
    if (GetParam().kind == PathKind::Device && ::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    makePathKind(folder.path, GetParam().kind, world.text(), made);
  }
  /// The error names the file, quoted, in one sentence.
  void expectProblem(const std::optional<std::string>& error, const char* problem) {
    ASSERT_TRUE(error.has_value()) << GetParam().name;
    EXPECT_NE(error->find(quotedFileName(path)), std::string::npos) << *error;
    EXPECT_NE(error->find(problem), std::string::npos) << *error;
    EXPECT_EQ(error->back(), '.') << *error;
  }
  TemporaryFolder folder;
  SmallWorld& world = *shared;
  MadePath made;
  const std::string& path = made.path;
};

TEST_P(PathKinds, LoadReadsOnlyARegularFileOrALinkToOne) {
  const PathKindCase& c = GetParam();
  if (c.kind == PathKind::Unreadable && ::geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its permissions";
  WorldFileExtras extras;
  // A named pipe without a writer must be refused at once rather than waited on.
  const auto error = loadWorldFile(path, scratch->sim, scratch->random, extras);
  if (!c.loadProblem) {
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(computeStateHash(scratch->sim), world.hash);
  } else {
    expectProblem(error, c.loadProblem);
  }
}

TEST_P(PathKinds, SaveReplacesOnlyARegularFileOrNothingAndFollowsLinks) {
  const PathKindCase& c = GetParam();
  const mode_t typeBefore = pathType(path);
  const std::set<std::string> namesBefore = namesIn(folder.path);
  world.w.run(5);
  const uint64_t newHash = computeStateHash(world.w.sim);
  EXPECT_EQ(worldSaveRefusal(path).has_value(), c.saveProblem != nullptr);
  const auto error = saveWorldFile(path, world.w.sim, world.w.random, world.w.extras());
  // Whatever happened, the path is what it was (a link stays a link) and nothing was left beside it.
  EXPECT_EQ(pathType(path), typeBefore);
  EXPECT_EQ(namesIn(folder.path), namesBefore);
  if (c.saveProblem) {
    expectProblem(error, c.saveProblem);
    return;
  }
  ASSERT_EQ(error, std::nullopt);
  const std::string written = c.kind == PathKind::Symlink || c.kind == PathKind::DanglingSymlink
                                  ? folder.file("elsewhere/target.kestrelle")
                                  : path;
  if (written != path) {
    EXPECT_EQ(namesIn(folder.path / "elsewhere"), std::set<std::string>{"target.kestrelle"});
  }
  std::vector<uint8_t> bytes;
  if (c.kind == PathKind::Unreadable) std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  ASSERT_EQ(readRegularFile(written, uint64_t(1) << 30, bytes), std::nullopt);
  WorldFileExtras extras;
  ASSERT_EQ(loadWorldBytes(bytes, written, scratch->sim, scratch->random, extras), std::nullopt);
  EXPECT_EQ(computeStateHash(scratch->sim), newHash);
}

SmallWorld* PathKinds::shared = nullptr;
HeadlessWorld* PathKinds::scratch = nullptr;

INSTANTIATE_TEST_SUITE_P(Kinds, PathKinds, ::testing::ValuesIn(kPathKinds), pathKindName);

TEST(SavePaths, ChainsOfLinksAreFollowedToTheEndAndLoopsRefused) {
  TemporaryFolder folder;
  SmallWorld world;
  std::filesystem::create_directories(folder.path / "a" / "b");
  // link -> a/first (relative) -> b/target (relative to a/) : the file replaced is a/b/target.
  std::filesystem::create_symlink("a/first", folder.path / "link");
  std::filesystem::create_symlink("b/target", folder.path / "a" / "first");
  ASSERT_EQ(saveWorldFile(folder.file("link"), world.w.sim, world.w.random, world.w.extras()), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder.path / "a" / "b" / "target")));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path / "a" / "first"));

  std::filesystem::create_symlink("loop2", folder.path / "loop1");
  std::filesystem::create_symlink("loop1", folder.path / "loop2");
  const auto error = saveWorldFile(folder.file("loop1"), world.w.sim, world.w.random, world.w.extras());
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("loop"), std::string::npos) << *error;

  const auto noFolder = worldSaveRefusal(folder.file("missing/world.kestrelle"));
  ASSERT_TRUE(noFolder.has_value());
  EXPECT_NE(noFolder->find("folder that does not exist"), std::string::npos) << *noFolder;
}

// Temporary files that a killed save of the same name left behind are removed by the next save;
// files that only look alike are not.
TEST(SavePaths, ASaveRemovesItsOwnStaleTemporariesAndNothingElse) {
  TemporaryFolder folder;
  SmallWorld world;
  const std::string path = folder.file("w.kestrelle");
  const std::set<std::string> stale = {".w.kestrelle.a1B2c3", ".w.kestrelle.XXXXXX"};
  const std::set<std::string> others = {".w.kestrelle.a1B2c", ".w.kestrelle.a1B2c3d", ".v.kestrelle.a1B2c3",
                                        ".w.kestrelle.a1-2c3", "w.kestrelle.a1B2c3"};
  for (const auto& names : {stale, others})
    for (const std::string& name : names) std::ofstream(folder.file(name)) << "x";
  ASSERT_EQ(saveWorldFile(path, world.w.sim, world.w.random, world.w.extras()), std::nullopt);
  std::set<std::string> expected = others;
  expected.insert("w.kestrelle");
  EXPECT_EQ(namesIn(folder.path), expected);
}

// A save killed at any moment leaves the old world or the new one, whole, and no temporary file.
TEST(SavePaths, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewWorldAndNoTemporary) {
  HeadlessWorld w(12);
  w.sim.zoomFactor = 1;
  computeActiveWindow(w.sim);
  startHeadlessWorld(w.sim, 3000, 300);
  // Packed beforehand, so that the child spends its time writing, where a kill can do harm.
  const std::vector<uint8_t> oldFile = packWorldFile(encodeWorldPayload(w.sim, w.random.state(), w.extras()));
  w.run(2);
  const std::vector<uint8_t> newFile = packWorldFile(encodeWorldPayload(w.sim, w.random.state(), w.extras()));
  TemporaryFolder folder;
  const std::string path = folder.file("big.kestrelle");
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(writeFileSafely(path, oldFile), std::nullopt);
  const auto writeTook = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

  std::mt19937 rng(4);
  for (int kill = 0; kill < 20; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {  // until killed
        writeFileSafely(path, newFile);
        writeFileSafely(path, oldFile);
      }
    }
    ::usleep(useconds_t(std::uniform_int_distribution<int64_t>(0, 3 * writeTook.count())(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A kill between naming the finished temporary and renaming it (a few system calls) leaves
    // that one name behind; the next save into the folder removes it.
    const std::set<std::string> names = namesIn(folder.path);
    EXPECT_TRUE(names.contains("big.kestrelle") && names.size() <= 2) << "after kill " << kill;
    const std::string file = readFile(path);
    EXPECT_TRUE(file == std::string(oldFile.begin(), oldFile.end()) || file == std::string(newFile.begin(), newFile.end()))
        << "after kill " << kill << ": neither world";
    if (names.size() == 2) {
      ASSERT_EQ(writeFileSafely(path, oldFile), std::nullopt);
      EXPECT_EQ(namesIn(folder.path), std::set<std::string>{"big.kestrelle"}) << "after the save that follows kill " << kill;
    }
  }
  HeadlessWorld loaded(1);
  WorldFileExtras extras;
  EXPECT_EQ(loadWorldFile(path, loaded.sim, loaded.random, extras), std::nullopt);
}

TEST(FileNames, AreQuotedSoThatNoNameGarblesAMessage) {
  const struct {
    const char* name;
    const char* quoted;
  } cases[] = {
      {"plain.kestrelle", "\"plain.kestrelle\""},
      {"two\nlines", "\"two\\nlines\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash\ttab", "\"back\\\\slash\\ttab\""},
      {"bell\a\x1b[31mred", "\"bell\\x07\\x1B[31mred\""},
      {"café", "\"café\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quotedFileName(c.name), c.quoted);

  TemporaryFolder folder;
  const std::string name = folder.file("evil\nCannot \"x\".kestrelle");
  HeadlessWorld target(1);
  WorldFileExtras extras;
  const auto error = loadWorldFile(name, target.sim, target.random, extras);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->find('\n'), std::string::npos) << *error;
  EXPECT_NE(error->find(quotedFileName(name)), std::string::npos) << *error;
}
}  // namespace
