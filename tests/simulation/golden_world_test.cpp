// A world file of the format's first version, kept in the sources: every later build must load it
// to the same state, run on from it to the same state, and write it again byte for byte (with the
// genealogy its organisms begin as roots). How to make it afresh is in docs/world-file-format.md.

#include "simulation/world_file.h"

#include "core/state_hash.h"
#include "simulation/file_paths.h"
#include "tests/simulation/world_file_fixture.h"

#include <gtest/gtest.h>

namespace {
/// Beside this source; a relative source path is relative to the build folder, where it was compiled,
/// which holds this program's folder (<build>/tests/test_simulation).
std::string goldenFile() {
  const std::filesystem::path build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
  return (build / std::filesystem::path(__FILE__).parent_path() / "data" / "golden-v1.kestrelle").lexically_normal().string();
}
constexpr uint64_t kGoldenTick = 500;
constexpr const char* kLoadedHash = "d5f965b13e78676d";
constexpr const char* kHashAfter1000Ticks = "38bc1b5bfb0a4508";

TEST(GoldenWorldFile, LoadsRunsOnAndIsWrittenAgainTheSame) {
  const std::string path = goldenFile();
  std::vector<uint8_t> file;
  ASSERT_EQ(readRegularFile(path, uint64_t(1) << 30, file), std::nullopt) << path;
  HeadlessWorld w(1);
  // A past of the world it replaces, which must not stay.
  w.sim.observation.events = {4, 5, 6};
  w.sim.observation.history.sample(w.sim);
  WorldFileExtras extras;
  ASSERT_EQ(loadWorldBytes(file, path, w.sim, w.random, extras), std::nullopt);
  EXPECT_EQ(stateHashText(computeStateHash(w.sim)), kLoadedHash);
  // Written before worlds kept their history: none, and no events counted yet.
  EXPECT_EQ(w.sim.observation.history.size(), 0u);
  EXPECT_EQ(w.sim.observation.history.samplesTaken(), 0u);
  EXPECT_EQ(w.sim.observation.events.deaths + w.sim.observation.events.matings + w.sim.observation.events.clonings, 0u);
  EXPECT_EQ(extras.tick, kGoldenTick);
  EXPECT_EQ(w.sim.zoomFactor, 1.5f);
  EXPECT_TRUE(w.sim.rules[Rule::AllowPlagues]);
  EXPECT_GT(w.sim.animalCount, 0);
  // Written before worlds kept a genealogy: every listed organism is a root born at the file's tick.
  ASSERT_EQ(w.sim.lineage.records.size(), std::size_t(w.sim.liveList.size()));
  for (const LifeRecord& r : w.sim.lineage.records) {
    EXPECT_EQ(r.bornAtTick, kGoldenTick);
    EXPECT_EQ(r.parentCount(), 0);
  }

  std::vector<uint8_t> payload;
  ASSERT_EQ(unpackWorldFile(file, payload), std::nullopt);
  std::vector<uint8_t> again = encodeWorldPayload(w.sim, w.random.state(), extras);
  // The same bytes, and the genealogy and its species rule after them.
  const auto genealogy = sectionBodies(again).at("GENL");
  const auto rule = sectionBodies(again).at("SPRU");
  ASSERT_EQ(genealogy.first + genealogy.second + 12, rule.first);
  ASSERT_EQ(rule.first + rule.second, again.size());
  again.resize(genealogy.first - 12);
  ASSERT_TRUE(again == payload) << "the payload written again differs from the one read";
  EXPECT_TRUE(packWorldFile(again) == file) << "equal payloads, different files: the compressor's output changed";

  w.clock.set(extras.clockSeconds);
  w.run(1000);
  EXPECT_EQ(stateHashText(computeStateHash(w.sim)), kHashAfter1000Ticks);
}
}  // namespace
