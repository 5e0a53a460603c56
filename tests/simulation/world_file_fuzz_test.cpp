// Spoils a valid world file in many ways: every load must end in an error or in a sound world
// that the tick can run on (the sanitizer build watches the runs).

#include "simulation/world_file.h"

#include "core/invariants.h"
#include "core/state_hash.h"
#include "simulation/phylogeny_export.h"
#include "tests/simulation/world_file_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

namespace {
template <class T> void store(std::vector<uint8_t>& bytes, std::size_t at, T value) {
  if (at + sizeof value <= bytes.size()) std::memcpy(&bytes[at], &value, sizeof value);
}

class PayloadSpoiler {
public:
  PayloadSpoiler(const std::vector<uint8_t>& good, uint64_t seed) : good_(good), bodies_(sectionBodies(good)), rng_(seed) {}

  std::vector<uint8_t> spoil() {
    std::vector<uint8_t> p = good_;
    const int mutations = 1 + int(pick(3));
    for (int m = 0; m < mutations; ++m) spoilOnce(p);
    return p;
  }

private:
  std::size_t pick(std::size_t n) { return n == 0 ? 0 : std::size_t(rng_() % n); }
  std::pair<std::size_t, std::size_t> smallSection() {
    static const char* const kSmall[] = {"SIMU", "SWCH", "RAND", "RUNR", "LIST", "CLIP", "HIST", "GENL", "GENL"};
    return bodies_.at(kSmall[pick(std::size(kSmall))]);
  }
  uint32_t absurd() {
    const uint32_t values[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 420000u, 420001u, 1u << 20, 1u << 21,
                               uint32_t(rng_())};
    return values[pick(std::size(values))];
  }

  void spoilOnce(std::vector<uint8_t>& p) {
    if (p.size() != good_.size()) return;  // cut already: the offsets below no longer hold
    const auto [cellsAt, cellsLength] = bodies_.at("CELL");
    const auto [listAt, listLength] = bodies_.at("LIST");
    switch (pick(9)) {
      case 0: p[pick(p.size())] ^= uint8_t(1u << pick(8)); break;  // anywhere, mostly the ground's food
      case 1: {  // a small section's bytes
        const auto [at, length] = smallSection();
        p[at + pick(length)] ^= uint8_t(1u << pick(8));
        break;
      }
      case 2: {  // an absurd count or length anywhere in the small sections or the list
        const auto [at, length] = pick(2) ? smallSection() : bodies_.at("LIST");
        store(p, at + pick(length), absurd());
        break;
      }
      case 3: {  // a section's length
        std::vector<std::size_t> starts;
        for (const auto& [tag, body] : bodies_) starts.push_back(body.first - 8);
        const uint64_t lengths[] = {0, 1, uint64_t(-1), uint64_t(1) << 40, rng_() % 64};
        store(p, starts[pick(starts.size())], lengths[pick(std::size(lengths))]);
        break;
      }
      case 4: p.resize(pick(p.size())); break;  // cut anywhere
      case 5: {  // a float of the state or a record turned into NaN, infinity or a huge value
        const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -3e38f, 1e30f, -0.0f, 1e-40f};
        const char* const kWithFloats[] = {"SIMU", "CLIP", "HIST", "GENL"};
        const auto [at, length] = bodies_.at(kWithFloats[pick(std::size(kWithFloats))]);
        store(p, at + pick(length), values[pick(std::size(values))]);
        break;
      }
      case 6: {  // a list entry: another cell, or the entry before it again
        if (listLength < 12) break;
        const std::size_t entries = (listLength - 8) / 4;
        const std::size_t k = 1 + pick(entries - 1);
        uint32_t previous = 0;
        std::memcpy(&previous, &p[listAt + 4 * k], 4);
        store(p, listAt + 4 + 4 * k, pick(2) ? previous : uint32_t(pick(420000)));
        break;
      }
      case 7: store(p, listAt + listLength - 4, int32_t(absurd())); break;  // the cursor
      case 8: {  // the kind of a cell, or a genome length among the last columns of the cells
        if (pick(2)) p[cellsAt + 4 + pick(420000)] = uint8_t(pick(3));
        else store(p, cellsAt + cellsLength - 4 - pick(4096), absurd());
        break;
      }
    }
  }

  const std::vector<uint8_t>& good_;
  std::map<std::string, std::pair<std::size_t, std::size_t>> bodies_;
  std::mt19937_64 rng_;
};

/// What a genealogy that came in must be: records in order of id with earlier parents, every id
/// of a cell a living organism, every species in the table.
std::optional<std::string> genealogyFault(const Simulation& sim) {
  const Lineage& lineage = sim.lineage;
  uint64_t previous = 0;
  for (const LifeRecord& r : lineage.records) {
    if (r.id <= previous || r.id > lineage.lastId) return "records out of order";
    for (uint64_t p : r.parents)
      if (p >= r.id || (p != 0 && !lineageOf(sim, p))) return "a parent not earlier";
    if (r.species == 0 || r.species > lineage.species.all.size()) return "a species not in the table";
    previous = r.id;
  }
  for (uint64_t id : lineage.idOfCell) {
    const LifeRecord* r = id == 0 ? nullptr : lineageOf(sim, id);
    if (id != 0 && (!r || !r->alive())) return "a cell's id names no living organism";
  }
  return std::nullopt;
}

struct FuzzWorld {
  HeadlessWorld w{21};
  std::vector<uint8_t> payload;
  FuzzWorld() {
    w.sim.zoomFactor = 1;
    computeActiveWindow(w.sim);
    startHeadlessWorld(w.sim, 25, 6);
    w.run(30);  // three samples of the history at the repaints
    LifeCell clip = w.sim.world[0];
    clip.genome = u"xyz";
    payload = encodeWorldPayload(w.sim, w.random.state(), {clip, w.tick, w.clock.seconds()});
  }
};

TEST(WorldFileFuzz, SpoiltPayloadsEndInAnErrorOrASoundWorldThatRuns) {
  FuzzWorld source;
  PayloadSpoiler spoiler(source.payload, 20261217);
  HeadlessWorld scratch(1);
  int accepted = 0, refused = 0;
  for (int round = 0; round < 150; ++round) {
    const std::vector<uint8_t> spoilt = spoiler.spoil();
    SeededRandom::State state{};
    WorldFileExtras extras;
    const auto problem = decodeWorldPayload(spoilt, scratch.sim, state, extras);
    if (problem) {
      ++refused;
      EXPECT_FALSE(problem->empty());
      continue;
    }
    ++accepted;
    ASSERT_EQ(findInvariantViolation(scratch.sim, false), std::nullopt) << "round " << round;
    ASSERT_EQ(genealogyFault(scratch.sim), std::nullopt) << "round " << round;
    EXPECT_EQ(speciesTreeNewick(scratch.sim).back(), '\n');  // the exports walk what came in
    EXPECT_EQ(phylogenyCsv(scratch.sim).rfind("id,", 0), 0u);
    // A history that came in is bounded and never goes back in ticks.
    const std::vector<PopulationSample> past = scratch.sim.observation.history.samples();
    ASSERT_LE(past.size(), kMostHistorySamples) << "round " << round;
    for (std::size_t k = 1; k < past.size(); ++k) ASSERT_LE(past[k - 1].tick, past[k].tick) << "round " << round;
    scratch.random.setState(state);
    scratch.run(3);
    ASSERT_EQ(findInvariantViolation(scratch.sim, false), std::nullopt) << "round " << round;
    ASSERT_EQ(genealogyFault(scratch.sim), std::nullopt) << "round " << round;
  }
  // Both outcomes must occur, or the spoiler tests nothing.
  EXPECT_GT(accepted, 10);
  EXPECT_GT(refused, 40);
}

TEST(WorldFileFuzz, SpoiltFilesAreRefusedBeforeTheyTouchTheWorld) {
  FuzzWorld source;
  const std::vector<uint8_t> good = packWorldFile(source.payload);
  std::mt19937_64 rng(7);
  HeadlessWorld target(2);
  startHeadlessWorld(target.sim, 5, 1);
  const uint64_t before = computeStateHash(target.sim);
  for (int round = 0; round < 150; ++round) {
    std::vector<uint8_t> file = good;
    if (round % 3 == 0) file.resize(rng() % file.size());
    else if (round % 3 == 1) file[rng() % file.size()] ^= uint8_t(1u << (rng() % 8));
    else store(file, (rng() % 40) & ~std::size_t(3), uint32_t(rng()));
    WorldFileExtras extras;
    const auto error = loadWorldBytes(file, "fuzzed.kestrelle", target.sim, target.random, extras);
    ASSERT_TRUE(error.has_value()) << "round " << round;
    EXPECT_NE(error->find("\"fuzzed.kestrelle\""), std::string::npos) << *error;
  }
  EXPECT_EQ(computeStateHash(target.sim), before);
}
}  // namespace
