// The counts a world file holds: what loads runs and saves again, the loader keeping room for the
// runner's largest run below what the writer holds, and states no run reaches are refused.

#include "simulation/world_file.h"

#include "simulation/byte_stream.h"

#include "core/lineage.h"
#include "core/live_list_operations.h"
#include "core/state_hash.h"
#include "tests/simulation/world_file_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {
using Sections = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

Sections sectionsOf(const std::vector<uint8_t>& payload) {
  Sections sections;
  std::size_t at = 0;
  while (at + 12 <= payload.size()) {
    uint64_t length = 0;
    std::memcpy(&length, &payload[at + 4], 8);
    sections.emplace_back(std::string(reinterpret_cast<const char*>(&payload[at]), 4),
                          std::vector<uint8_t>(payload.begin() + std::ptrdiff_t(at + 12),
                                               payload.begin() + std::ptrdiff_t(at + 12 + length)));
    at += 12 + length;
  }
  return sections;
}

std::vector<uint8_t> payloadOf(const Sections& sections) {
  std::vector<uint8_t> payload;
  for (const auto& [tag, body] : sections) {
    payload.insert(payload.end(), tag.begin(), tag.end());
    const uint64_t length = body.size();
    const auto* bytes = reinterpret_cast<const uint8_t*>(&length);
    payload.insert(payload.end(), bytes, bytes + 8);
    payload.insert(payload.end(), body.begin(), body.end());
  }
  return payload;
}

std::vector<uint8_t>& body(Sections& sections, const std::string& tag) {
  for (auto& [name, bytes] : sections)
    if (name == tag) return bytes;
  ADD_FAILURE() << "no section " << tag;
  static std::vector<uint8_t> none;
  return none;
}

std::vector<uint8_t> fileBytes(const std::string& path) {
  const std::string text = readFile(path);
  return {text.begin(), text.end()};
}

void putAt(std::vector<uint8_t>& bytes, std::size_t at, uint64_t value) { std::memcpy(&bytes[at], &value, 8); }

/// A world seeded with `plants` and `animals`, then run for `ticks`.
std::unique_ptr<HeadlessWorld> ranWorld(uint64_t seed, double plants, double animals, int ticks) {
  auto w = std::make_unique<HeadlessWorld>(seed);
  startHeadlessWorld(w->sim, plants, animals);
  w->run(ticks);
  return w;
}

Sections sectionsOf(const HeadlessWorld& w) {
  return sectionsOf(encodeWorldPayload(w.sim, w.random.state(), w.extras()));
}

/// A world with a history, a trait history and a genealogy whose species history is empty, so
/// that a case may write one of its own at the end of the genealogy section.
Sections grownWorld() {
  const auto w = ranWorld(12, 60, 12, 300);
  w->sim.lineage.speciesHistory = SpeciesHistory();
  return sectionsOf(*w);
}

/// Ends the genealogy with a species history of `taken` samples offered, kept at a stride of
/// 2^62: the samples that stride keeps, each of no species; then the species rule, as written.
void setSpeciesSamplesTaken(Sections& sections, uint64_t taken) {
  std::vector<uint8_t>& genealogy = body(sections, "GENL");
  // The empty history (taken, stride, count) and the species rule.
  genealogy.erase(genealogy.end() - 24, genealogy.end());
  constexpr uint64_t stride = uint64_t(1) << 62;
  const uint64_t kept = (taken + stride - 1) / stride;
  ByteWriter out(genealogy);
  out.put(taken), out.put(stride), out.put(uint32_t(kept));
  for (uint64_t k = 0; k < kept; ++k) out.put(uint64_t(0)), out.put(uint32_t(0));
  out.put(kSpeciesRuleExpressedTraits);
}

struct CountCase {
  const char* what;
  std::function<void(Sections&, uint64_t)> set;
};

const CountCase kCounts[] = {
    {"tick count", [](Sections& s, uint64_t v) { putAt(body(s, "RUNR"), 0, v); }},
    {"last id given", [](Sections& s, uint64_t v) { putAt(body(s, "GENL"), 0, v); }},
    {"death total", [](Sections& s, uint64_t v) { putAt(body(s, "HIST"), 0, v); }},
    {"history's samples taken", [](Sections& s, uint64_t v) { putAt(body(s, "HIST"), 24, v); }},
    {"trait history's samples taken", [](Sections& s, uint64_t v) { putAt(body(s, "TRAI"), 0, v); }},
    {"species history's samples taken", setSpeciesSamplesTaken},
};

std::optional<std::string> load(const std::vector<uint8_t>& file, HeadlessWorld& into) {
  WorldFileExtras extras;
  auto error = loadWorldBytes(file, "limit.kestrelle", into.sim, into.random, extras);
  if (!error) {
    into.clock.set(extras.clockSeconds);
    into.sim.observation.ticks = into.tick = extras.tick;
  }
  return error;
}

// A world at 2^62 of any count (the loader's bound until it kept room for the runner's largest
// run below what a save holds) runs, saves and loads again; one at the loader's bound runs and
// saves, and its save, with no room left to run, is refused when it is loaded.
TEST(WorldFileLimits, WhatLoadsRunsAndSavesAndWhatIsSavedWithinTheBoundLoadsAgain) {
  const Sections grown = grownWorld();
  TemporaryFolder folder;
  const std::string saved = folder.file("saved.kestrelle");
  for (const CountCase& c : kCounts) {
    for (const uint64_t value : {uint64_t(1) << 62, kLargestLoadedTick}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(value));
      Sections sections = grown;
      c.set(sections, value);
      HeadlessWorld world(1);
      ASSERT_EQ(load(packWorldFile(payloadOf(sections)), world), std::nullopt);
      ASSERT_EQ(saveWorldFile(saved, world.sim, world.random, world.extras()), std::nullopt);
      HeadlessWorld again(2);
      ASSERT_EQ(load(fileBytes(saved), again), std::nullopt);
      EXPECT_EQ(computeStateHash(again.sim), computeStateHash(world.sim));

      world.run(40);
      ASSERT_EQ(saveWorldFile(saved, world.sim, world.random, world.extras()), std::nullopt);
      const auto reloaded = load(fileBytes(saved), again);
      if (value < kLargestLoadedTick - 1000) {
        EXPECT_EQ(reloaded, std::nullopt);
      } else {
        ASSERT_TRUE(reloaded.has_value());
        EXPECT_TRUE(reloaded->find("no room to run") != std::string::npos ||
                    reloaded->find("beyond any run") != std::string::npos ||
                    reloaded->find("impossible") != std::string::npos)
            << *reloaded;
      }
    }
  }
}

// Past what a file holds, a save is refused rather than written as a file no program opens.
TEST(WorldFileLimits, ASaveOfAWorldThatCountedBeyondWhatAFileHoldsIsRefused) {
  TemporaryFolder folder;
  const std::string path = folder.file("far.kestrelle");
  const struct {
    const char* what;
    std::function<void(HeadlessWorld&)> countOn;
  } cases[] = {
      {"tick count", [](HeadlessWorld& h) { h.tick = kLargestWorldCount + 1; }},
      {"last id given", [](HeadlessWorld& h) { h.sim.lineage.lastId = kLargestWorldCount + 1; }},
      {"death total", [](HeadlessWorld& h) { h.sim.observation.events.deaths = kLargestWorldCount + 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto far = ranWorld(3, 20, 4, 20);
    c.countOn(*far);
    const auto error = saveWorldFile(path, far->sim, far->random, far->extras());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "Cannot save the world to \"" + path + "\": its " + c.what + " 9223372036854775808 is beyond what " +
                          "a world file holds (at most 2^63 - 1).");
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // At the bound itself it is written.
  const auto atBound = ranWorld(3, 20, 4, 20);
  atBound->tick = kLargestWorldCount;
  EXPECT_EQ(saveWorldFile(path, atBound->sim, atBound->random, atBound->extras()), std::nullopt);
}

/// The first cell, row by row, for which `want` holds.
int cellWhere(const std::function<bool(int)>& want) {
  for (int i = 0; i < kWorldCells; ++i)
    if (want(i)) return i;
  ADD_FAILURE() << "no such cell";
  return 0;
}

// States no run reaches, each with valid checksums and every other section sound.
TEST(WorldFileLimits, StatesNoRunReachesAreRefused) {
  const struct {
    const char* what;
    std::function<void(HeadlessWorld&)> spoilWorld;
    std::function<void(Sections&)> spoilFile;
    const char* refusal;
  } cases[] = {
      {"a living organism without an id",
       [](HeadlessWorld& h) {
         Simulation& sim = h.sim;
         const int from = cellWhere([&](int i) { return sim.world[i].isAlive(); });
         const int to = cellWhere([&](int i) { return !sim.world[i].isAlive() && i > from; });
         sim.world[to] = sim.world[from];
         addToLiveList(sim, float(to % kWorldWidth), float(to / kWorldWidth));
       },
       [](Sections&) {}, "it gives no id to a living organism"},
      {"a plant with the id of an organism born an animal",
       [](HeadlessWorld& h) {
         Simulation& sim = h.sim;
         const int animal = cellWhere([&](int i) {
           const LifeRecord* r = lineageOf(sim, sim.lineage.idOfCell.empty() ? 0 : sim.lineage.idOfCell[i]);
           return r && r->animal && sim.world[i].isAnimal();
         });
         sim.world[animal].motility = 0;
       },
       [](Sections&) {}, "has the id of an organism born an animal"},
      {"a history sample of fewer organisms than none", [](HeadlessWorld&) {},
       [](Sections& s) {
         // The first sample's population, after the totals, samples taken, stride and count.
         const int32_t minusOne = -1;
         std::memcpy(&body(s, "HIST")[44 + 20], &minusOne, 4);
       },
       "counts organisms no world holds"},
  };
  HeadlessWorld target(5);
  startHeadlessWorld(target.sim, 10, 2);
  const uint64_t before = computeStateHash(target.sim);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto w = ranWorld(14, 80, 20, 300);
    c.spoilWorld(*w);
    Sections sections = sectionsOf(*w);
    c.spoilFile(sections);
    const auto error = load(packWorldFile(payloadOf(sections)), target);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.refusal), std::string::npos) << *error;
    EXPECT_EQ(computeStateHash(target.sim), before);
  }
}
}  // namespace
