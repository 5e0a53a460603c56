#include "simulation/world_file.h"

#include "simulation/headless_run.h"
#include "core/state_hash.h"
#include "core/world.h"
#include "tests/simulation/world_file_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <zstd.h>

namespace {
struct ResumeCase {
  const char* name;
  float zoom;
  double plants, animals;
  int ticksBefore, ticksAfter;
  bool plagues;
};

// Each case runs N + M ticks in one go, and N ticks, a save, a load into another simulation with
// another generator and clock, and M more: the two must end in the same state.
class ResumeFromFile : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(ResumeFromFile, EndsInTheSameStateAsOneUnbrokenRun) {
  const ResumeCase& c = GetParam();
  const auto start = [&](HeadlessWorld& w) {
    w.sim.rules.set(Rule::AllowPlagues, c.plagues);
    w.sim.zoomFactor = c.zoom;
    computeActiveWindow(w.sim);
    startHeadlessWorld(w.sim, c.plants, c.animals);
  };
  uint64_t unbroken = 0;
  {
    HeadlessWorld w(11);
    start(w);
    w.run(c.ticksBefore + c.ticksAfter);
    unbroken = computeStateHash(w.sim);
  }
  TemporaryFolder folder;
  const std::string path = folder.file("resume.kestrelle");
  {
    HeadlessWorld w(11);
    start(w);
    w.run(c.ticksBefore);
    if (c.plagues) {
      EXPECT_GT(w.sim.population, 200) << "plagues need a crowd";
    }
    EXPECT_GT(w.sim.animalCount, 0);
    ASSERT_EQ(saveWorldFile(path, w.sim, w.random, w.extras()), std::nullopt);
  }
  HeadlessWorld resumed(999, 1234.5);
  WorldFileExtras extras;
  ASSERT_EQ(loadWorldFile(path, resumed.sim, resumed.random, extras), std::nullopt);
  EXPECT_EQ(extras.tick, uint64_t(c.ticksBefore));
  resumed.clock.set(extras.clockSeconds);
  resumed.run(c.ticksAfter);
  EXPECT_EQ(stateHashText(computeStateHash(resumed.sim)), stateHashText(unbroken));
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, ResumeFromFile,
    ::testing::Values(ResumeCase{"zoom1_plagues_animals", 1.0f, 400, 60, 120, 180, true},
                      ResumeCase{"zoom1_5_plagues_animals", 1.5f, 350, 50, 150, 150, true},
                      ResumeCase{"zoom1_5_no_plagues", 1.5f, 60, 20, 97, 203, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorldFile, KeepsSwitchesGeneratorClipboardTickAndClock) {
  HeadlessWorld w(5, 5000.25);
  startHeadlessWorld(w.sim, 30, 5);
  w.run(40);
  w.sim.rules.flip(Rule::NoFatalAge);
  w.sim.rules.flip(Rule::QuickStart);
  LifeCell clip = w.sim.world[0];
  clip.genome = std::u16string(u"a\0b", 3);
  clip.motility = 2.5f;
  TemporaryFolder folder;
  const std::string path = folder.file("all.kestrelle");
  ASSERT_EQ(saveWorldFile(path, w.sim, w.random, {clip, 77, w.clock.seconds()}), std::nullopt);

  HeadlessWorld loaded(1);
  WorldFileExtras extras;
  ASSERT_EQ(loadWorldFile(path, loaded.sim, loaded.random, extras), std::nullopt);
  EXPECT_EQ(computeStateHash(loaded.sim), computeStateHash(w.sim));
  EXPECT_EQ(loaded.sim.rules.checked, w.sim.rules.checked);
  EXPECT_EQ(loaded.random.state(), w.random.state());
  ASSERT_TRUE(extras.clipboard.has_value());
  EXPECT_TRUE(*extras.clipboard == clip);
  EXPECT_EQ(extras.tick, 77u);
  EXPECT_EQ(extras.clockSeconds, w.clock.seconds());
  EXPECT_EQ(loaded.random.next(), w.random.next());
}

/// A small saved world, its bytes, and a simulation with a state of its own to load into.
struct BadFiles : ::testing::Test {
  static void SetUpTestSuite() {
    HeadlessWorld w(3);
    startHeadlessWorld(w.sim, 20, 4);
    w.run(20);
    good = new std::vector<uint8_t>(packWorldFile(encodeWorldPayload(w.sim, w.random.state(), w.extras())));
  }
  static void TearDownTestSuite() { delete good; }
  static std::vector<uint8_t>* good;
};
std::vector<uint8_t>* BadFiles::good = nullptr;

struct BadFileCase {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> spoil;
  const char* expected;  ///< part of the error
};

TEST_F(BadFiles, EndInOneSentenceNamingTheFileAndLeaveTheWorldAsItWas) {
  const auto setU32 = [](std::vector<uint8_t>& f, std::size_t at, uint32_t v) { std::memcpy(f.data() + at, &v, 4); };
  const auto resealHeader = [](std::vector<uint8_t>& f) {
    const uint32_t crc = crc32(std::span(f).first(36));
    std::memcpy(f.data() + 36, &crc, 4);
  };
  const BadFileCase cases[] = {
      {"empty", [](auto& f) { f.clear(); }, "too short"},
      {"header cut", [](auto& f) { f.resize(20); }, "truncated"},
      // erase, not resize: GCC 12 takes a shrinking resize here for a growth by nearly 2^64 bytes
      // (a -Wstringop-overflow false positive of the sanitizer build)
      {"data cut", [](auto& f) { f.erase(f.end() - 9, f.end()); }, "truncated"},
      {"stray bytes", [](auto& f) { f.push_back(0); }, "stray bytes"},
      {"wrong magic", [](auto& f) { f[1] = 'X'; }, "not a Kestrelle world file"},
      {"newer version", [&](auto& f) { setU32(f, 8, 2); resealHeader(f); }, "newer version"},
      {"header flipped", [](auto& f) { f[17] ^= 4; }, "header is damaged"},
      // The checksum is checked before the version, or a flipped bit reads as a future format.
      {"version's top bit flipped", [](auto& f) { f[11] ^= 0x80; }, "header is damaged"},
      {"data flipped", [](auto& f) { f[f.size() / 2] ^= 0x10; }, "checksum does not match"},
      {"unknown flags", [&](auto& f) { setU32(f, 12, 1); resealHeader(f); }, "features"},
      {"huge payload", [&](auto& f) { setU32(f, 20, 0x7FFF); resealHeader(f); }, "impossibly large"},
      {"payload size lies", [&](auto& f) { setU32(f, 16, 1000); resealHeader(f); }, "compressed data is damaged"},
  };
  HeadlessWorld target(8);
  startHeadlessWorld(target.sim, 10, 2);
  const uint64_t before = computeStateHash(target.sim);
  const SeededRandom::State randomBefore = target.random.state();
  for (const BadFileCase& c : cases) {
    std::vector<uint8_t> file = *good;
    c.spoil(file);
    WorldFileExtras extras;
    extras.tick = 42;
    const auto error = loadWorldBytes(file, "spoilt.kestrelle", target.sim, target.random, extras);
    ASSERT_TRUE(error.has_value()) << c.what;
    EXPECT_NE(error->find("\"spoilt.kestrelle\""), std::string::npos) << *error;
    EXPECT_NE(error->find(c.expected), std::string::npos) << c.what << ": " << *error;
    EXPECT_EQ(error->back(), '.');
    EXPECT_EQ(std::count(error->begin(), error->end(), '.'), 1 + std::count(error->begin(), error->end(), '"') / 2)
        << "one sentence (the file name has one dot): " << *error;
    EXPECT_EQ(extras.tick, 42u) << c.what;
  }
  EXPECT_EQ(computeStateHash(target.sim), before);
  EXPECT_EQ(target.random.state(), randomBefore);
}

template <class T> void storeAt(std::vector<uint8_t>& bytes, std::size_t at, T value) {
  std::memcpy(&bytes[at], &value, sizeof value);
}

// Contents that pass every checksum (the payload is packed again after the change) but describe
// no state the program can reach.
TEST_F(BadFiles, ImpossibleContentsWithValidChecksumsAreRefused) {
  std::vector<uint8_t> goodPayload;
  ASSERT_EQ(unpackWorldFile(*good, goodPayload), std::nullopt);
  const auto bodies = sectionBodies(goodPayload);
  const std::size_t state = bodies.at("SIMU").first, runner = bodies.at("RUNR").first;
  // Offsets in the state section: the counters, then the window's bounds and sizes, zoom, pan.
  constexpr std::size_t population = 0, plants = 4, animals = 8, minX = 12, maxX = 16, zoom = 36, panX = 40;
  const auto read = [&](std::size_t at) {
    int32_t v = 0;
    std::memcpy(&v, &goodPayload[state + at], 4);
    return v;
  };
  const int32_t listed = int32_t(read(population));  // fresh after seeding: all listed are counted
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
    const char* expected;
  } cases[] = {
      {"window bounds swapped", [&](auto& p) {
         float lo = 0, hi = 0;
         std::memcpy(&lo, &p[state + minX], 4);
         std::memcpy(&hi, &p[state + maxX], 4);
         storeAt(p, state + minX, hi);
         storeAt(p, state + maxX, lo);
       }, "active window differs"},
      {"zoom without its window", [&](auto& p) { storeAt(p, state + zoom, 2.0f); }, "active window differs"},
      {"pan without its window", [&](auto& p) { storeAt(p, state + panX, 30.0f); }, "active window differs"},
      {"counters do not add up", [&](auto& p) { storeAt(p, state + plants, read(plants) + 1); }, "counters"},
      {"population beyond the list", [&](auto& p) {
         storeAt(p, state + population, listed + 1);
         storeAt(p, state + plants, read(plants) + 1);
       }, "counters"},
      {"counters below any world", [&](auto& p) {
         storeAt(p, state + population, int32_t(-500000));
         storeAt(p, state + plants, int32_t(-500000) - read(animals));
       }, "counters"},
      {"last tick of all", [&](auto& p) { storeAt(p, runner, ~uint64_t(0)); }, "no room to run"},
      {"just past the largest tick", [&](auto& p) { storeAt(p, runner, kLargestLoadedTick + 1); }, "no room to run"},
  };
  HeadlessWorld target(8);
  for (const auto& c : cases) {
    std::vector<uint8_t> payload = goodPayload;
    c.spoil(payload);
    WorldFileExtras extras;
    const auto error = loadWorldBytes(packWorldFile(payload), "odd.kestrelle", target.sim, target.random, extras);
    EXPECT_TRUE(error.has_value()) << c.what;
    if (!error) continue;
    EXPECT_NE(error->find(c.expected), std::string::npos) << c.what << ": " << *error;
    EXPECT_NE(error->find("\"odd.kestrelle\""), std::string::npos) << *error;
  }
  // The largest tick itself still loads and leaves room for the runner's longest run.
  std::vector<uint8_t> payload = goodPayload;
  storeAt(payload, runner, kLargestLoadedTick);
  WorldFileExtras extras;
  EXPECT_EQ(loadWorldBytes(packWorldFile(payload), "late.kestrelle", target.sim, target.random, extras), std::nullopt);
}

/// A file around one zstd frame of `zeros` zero bytes, its header declaring `declared` bytes.
std::vector<uint8_t> fileOfZeros(uint64_t zeros, uint64_t declared) {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  ZSTD_CCtx_setPledgedSrcSize(context, zeros);
  const std::vector<uint8_t> chunk(std::size_t(1) << 20, 0);
  std::vector<uint8_t> frame(ZSTD_CStreamOutSize());
  std::vector<uint8_t> compressed;
  for (uint64_t left = zeros;;) {
    const std::size_t take = std::size_t(std::min<uint64_t>(left, chunk.size()));
    left -= take;
    ZSTD_inBuffer in{chunk.data(), take, 0};
    const ZSTD_EndDirective mode = left == 0 ? ZSTD_e_end : ZSTD_e_continue;
    std::size_t pending = 0;
    do {
      ZSTD_outBuffer out{frame.data(), frame.size(), 0};
      pending = ZSTD_compressStream2(context, &out, &in, mode);
      compressed.insert(compressed.end(), frame.data(), frame.data() + out.pos);
    } while (mode == ZSTD_e_end ? pending != 0 : in.pos < in.size);
    if (left == 0) break;
  }
  ZSTD_freeCCtx(context);
  std::vector<uint8_t> file = *BadFiles::good;
  file.resize(40);
  storeAt(file, 16, declared);
  storeAt(file, 24, uint64_t(compressed.size()));
  storeAt(file, 32, crc32(compressed));
  storeAt(file, 36, crc32(std::span(file).first(36)));
  file.insert(file.end(), compressed.begin(), compressed.end());
  return file;
}

// A small file that inflates to a huge payload is refused from its header or its frame's declared
// size, before any memory for the payload is taken.
TEST_F(BadFiles, ASmallFileDeclaringAHugePayloadIsRefusedUnread) {
  const uint64_t huge = uint64_t(512) << 20;
  const std::vector<uint8_t> bomb = fileOfZeros(huge, huge);
  ASSERT_LT(bomb.size(), 100000u);
  HeadlessWorld target(8);
  WorldFileExtras extras;
  const auto declared = loadWorldBytes(bomb, "bomb.kestrelle", target.sim, target.random, extras);
  ASSERT_TRUE(declared.has_value());
  EXPECT_NE(declared->find("impossibly large"), std::string::npos) << *declared;
  // A header that plays the size down: the frame's own declaration gives it away.
  const auto hidden = loadWorldBytes(fileOfZeros(huge, 1000), "bomb.kestrelle", target.sim, target.random, extras);
  ASSERT_TRUE(hidden.has_value());
  EXPECT_NE(hidden->find("compressed data is damaged"), std::string::npos) << *hidden;
}

TEST_F(BadFiles, AMissingFileIsNamedInTheError) {
  HeadlessWorld target(8);
  WorldFileExtras extras;
  const auto error = loadWorldFile("/nonexistent/world.kestrelle", target.sim, target.random, extras);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("\"/nonexistent/world.kestrelle\""), std::string::npos) << *error;
  EXPECT_NE(error->find("cannot be opened"), std::string::npos) << *error;
}

/// A small world saved once in a folder of its own.
struct SavingSafely : ::testing::Test {
  void SetUp() override {
    startHeadlessWorld(w.sim, 20, 3);
    ASSERT_EQ(saveWorldFile(path, w.sim, w.random, w.extras()), std::nullopt);
  }
  HeadlessWorld w{4};
  TemporaryFolder folder;
  const std::string path = folder.file("saved.kestrelle");
};

TEST_F(SavingSafely, AFailedSaveLeavesTheOldFileWholeAndNoTemporaryBehind) {
  const std::string old = readFile(path);

  w.run(30);
  // A file-size limit below the new file's size stands in for a full disk.
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const auto error = saveWorldFile(path, w.sim, w.random, w.extras());
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("\"" + path + "\""), std::string::npos) << *error;
  EXPECT_EQ(readFile(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1) << "a temporary file was left";

  const auto noFolder = saveWorldFile(folder.file("missing/x.kestrelle"), w.sim, w.random, w.extras());
  ASSERT_TRUE(noFolder.has_value());
  EXPECT_NE(noFolder->find("missing/x.kestrelle"), std::string::npos);
}

TEST_F(SavingSafely, ASaveReplacesTheOldFileAndKeepsItsPermissions) {
  std::filesystem::permissions(path, std::filesystem::perms(0640));
  w.run(25);
  ASSERT_EQ(saveWorldFile(path, w.sim, w.random, w.extras()), std::nullopt);
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
  HeadlessWorld loaded(1);
  WorldFileExtras extras;
  ASSERT_EQ(loadWorldFile(path, loaded.sim, loaded.random, extras), std::nullopt);
  EXPECT_EQ(computeStateHash(loaded.sim), computeStateHash(w.sim));
}
}  // namespace
