// The genealogy in a world file: it comes back as it was kept and goes on as an unbroken run's,
// a file without it makes its organisms roots, and a genealogy that could not have been kept is
// refused with the running world left as it was.

#include "simulation/world_file.h"

#include "core/state_hash.h"
#include "simulation/byte_stream.h"
#include "simulation/phylogeny_export.h"
#include "tests/simulation/world_file_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {
// Joins the three exports so that a single comparison covers them all.
std::string exports(const Simulation& sim) { return phylogenyCsv(sim) + speciesCsv(sim) + speciesTreeNewick(sim); }

/// Every record as text, dead ones included, and how many genome strings they share.
std::string recordsText(const Simulation& sim) {
  std::string text;
  // A genome enters only by its length, and a missing one as 0, so records that differ just in
  // their genome characters give the same text. A living organism shows "-" for its death.
  for (const LifeRecord& r : sim.lineage.records)
    text += std::to_string(r.id) + " " + std::to_string(r.parents[0]) + " " + std::to_string(r.parents[1]) + " " +
            std::to_string(r.bornAtTick) + " " + (r.diedAtTick ? std::to_string(*r.diedAtTick) : "-") + " " +
            std::to_string(r.animal) + " " + std::to_string(r.generation) + " " + std::to_string(r.species) + " " +
            std::to_string(r.displayColour) + " " + std::to_string(r.genome ? r.genome->size() : 0) + "\n";
  return text;
}

// Counts addresses, not contents: two equal genomes held in separate strings count as two. A load
// that gave each record its own copy would therefore show up as a higher number.
std::size_t distinctGenomeStrings(const Simulation& sim) {
  std::set<const std::u16string*> strings;
  for (const LifeRecord& r : sim.lineage.records) strings.insert(r.genome.get());
  return strings.size();
}

/// Loads `payload` into `into`, which then goes on from the file's tick and clock.
std::optional<std::string> load(const std::vector<uint8_t>& payload, HeadlessWorld& into) {
  WorldFileExtras extras;
  auto error = loadWorldBytes(packWorldFile(payload), "w.kestrelle", into.sim, into.random, extras);
  if (!error) {
    // The clock and the tick are set here from the extras, and only after a successful load. The
    // tick is kept both in the observation and in the world's own counter, and both must agree for
    // the run to go on where the file stopped.
    into.clock.set(extras.clockSeconds);
    into.sim.observation.ticks = into.tick = extras.tick;
  }
  return error;
}

// Gives the payload before packing, so that a test can edit its sections and let load pack the
// result.
std::vector<uint8_t> payloadOf(const HeadlessWorld& w) { return encodeWorldPayload(w.sim, w.random.state(), w.extras()); }

TEST(GenealogyFile, ASavedAndReloadedWorldGoesOnAsAnUnbrokenRunDoes) {
  HeadlessWorld unbroken(5);
  startHeadlessWorld(unbroken.sim, 150, 30);
  unbroken.run(1500);
  // A different seed from the other world's, so the later runs can agree only if the random state
  // comes from the file.
  HeadlessWorld reloaded(99);
  startHeadlessWorld(reloaded.sim, 10, 2);  // a genealogy of its own, which must go
  ASSERT_EQ(load(payloadOf(unbroken), reloaded), std::nullopt);

  EXPECT_EQ(recordsText(reloaded.sim), recordsText(unbroken.sim));
  EXPECT_EQ(distinctGenomeStrings(reloaded.sim), distinctGenomeStrings(unbroken.sim));
  EXPECT_EQ(reloaded.sim.lineage.idOfCell, unbroken.sim.lineage.idOfCell);
  EXPECT_EQ(reloaded.sim.lineage.lastId, unbroken.sim.lineage.lastId);
  const SpeciesHistory &kept = unbroken.sim.lineage.speciesHistory, &back = reloaded.sim.lineage.speciesHistory;
  EXPECT_EQ(back.samples(), kept.samples());
  EXPECT_EQ(back.samplesTaken(), kept.samplesTaken());
  EXPECT_EQ(back.stride(), kept.stride());
  // Something to compare: offspring of one parent and of two, and dead organisms.
  int twoParents = 0, oneParent = 0, dead = 0;
  // Each comparison adds 0 or 1 to its counter.
  for (const LifeRecord& r : unbroken.sim.lineage.records)
    twoParents += r.parentCount() == 2, oneParent += r.parentCount() == 1, dead += !r.alive();
  EXPECT_GT(twoParents, 0);
  EXPECT_GT(oneParent, 0);
  EXPECT_GT(dead, 0);

  // Equal records right after loading are not enough: running both worlds on also shows up state
  // that was lost but is not compared above.
  unbroken.run(1500);
  reloaded.run(1500);
  EXPECT_EQ(computeStateHash(reloaded.sim), computeStateHash(unbroken.sim));
  EXPECT_EQ(exports(reloaded.sim), exports(unbroken.sim));
  EXPECT_EQ(recordsText(reloaded.sim), recordsText(unbroken.sim));
  // More than one species must have arisen, or the species comparisons would have little to tell
  // apart.
  EXPECT_GT(unbroken.sim.lineage.species.all.size(), 1u);
}

TEST(GenealogyFile, AFileWithoutItMakesItsListedOrganismsRootsAtItsTick) {
  HeadlessWorld source(8);
  startHeadlessWorld(source.sim, 60, 10);
  source.run(300);
  std::vector<uint8_t> payload = payloadOf(source);
  const auto genealogy = sectionBodies(payload).at("GENL");
  // The 12 bytes before the body are the section's header, a 4-byte name and an 8-byte length.
  // They go with the body, so the section is absent rather than empty.
  payload.erase(payload.begin() + std::ptrdiff_t(genealogy.first - 12),
                payload.begin() + std::ptrdiff_t(genealogy.first + genealogy.second));

  HeadlessWorld loaded(1);
  ASSERT_EQ(load(payload, loaded), std::nullopt);
  const Lineage& lineage = loaded.sim.lineage;
  ASSERT_EQ(lineage.records.size(), std::size_t(loaded.sim.liveList.size()));
  // Raised before each comparison, so the first listed organism must have id 1.
  uint64_t expectedId = 0;
  loaded.sim.liveList.forEach([&](int x, int y) {
    const LifeRecord* r = lineageOf(loaded.sim, organismId(loaded.sim, float(x), float(y)));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->id, ++expectedId);  // in list order
    // The tick the file was saved at, not the organism's real birth, which went with the removed
    // section.
    EXPECT_EQ(r->bornAtTick, 300u);
    EXPECT_EQ(r->parentCount(), 0);
    EXPECT_TRUE(r->alive());
    EXPECT_EQ(r->animal, loaded.sim.world[std::size_t(y * kWorldWidth + x)].isAnimal());
  });
  EXPECT_EQ(lineage.lastId, expectedId);
  // The hash matches although the records now differ from the source's, so the genealogy has no
  // part in it.
  EXPECT_EQ(computeStateHash(loaded.sim), computeStateHash(source.sim));
  // It goes on from there: newborns get the ids after them.
  loaded.run(200);
  EXPECT_GT(lineage.lastId, expectedId);
}

TEST(GenealogyFile, AGenealogyWithoutItsSpeciesRuleKeepsItsSpeciesAndGoesOnWithTheRunningSpread) {
  HeadlessWorld source(8);
  // 90 here and 150 in the loading world differ on purpose, so the spread found after loading
  // tells which world it came from.
  source.sim.lineage.species.spread = 90;
  startHeadlessWorld(source.sim, 60, 10);
  source.run(300);
  // Files written under the rule on raw genes have no species-rule section.
  std::vector<uint8_t> payload = payloadOf(source);
  const auto [at, length] = sectionBodies(payload).at("SPRU");
  payload.erase(payload.begin() + std::ptrdiff_t(at - 12), payload.begin() + std::ptrdiff_t(at + length));

  HeadlessWorld loaded(1);
  loaded.sim.lineage.species.spread = 150;
  ASSERT_EQ(load(payload, loaded), std::nullopt);
  EXPECT_EQ(loaded.sim.lineage.species.spread, 150);
  EXPECT_EQ(loaded.sim.lineage.species.distance, kDefaultSpeciesDistance);
  // The species stay as the file has them: loading under a spread of 150 does not sort the
  // organisms anew.
  EXPECT_EQ(exports(loaded.sim), exports(source.sim));
  EXPECT_EQ(recordsText(loaded.sim), recordsText(source.sim));
  // Saved again, it is written with the rule and opens as it was saved, its traits recounted.
  HeadlessWorld again(2);
  ASSERT_EQ(load(payloadOf(loaded), again), std::nullopt);
  EXPECT_EQ(again.sim.lineage.species.spread, 150);
  // Compares whole payloads, so anything the second load dropped or altered that gets written
  // would show.
  EXPECT_EQ(payloadOf(again), payloadOf(loaded));
  EXPECT_EQ(again.sim.lineage.species.livingTraitSums, source.sim.lineage.species.livingTraitSums);
  EXPECT_EQ(traitSpread(again.sim.lineage.species), traitSpread(source.sim.lineage.species));
}

TEST(GenealogyFile, ASpoiltSpeciesRuleIsRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> body;
    const char* problem;
  };
  // A sound body is 8 bytes, the rule and then the spread at 4 bytes each. The extra byte makes it
  // 9, and the "cut short" case has only 6.
  auto body = [](uint32_t rule, int32_t spread, bool extra = false) {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    out.put(rule), out.put(spread);
    if (extra) out.put(uint8_t(0));
    return bytes;
  };
  const Case cases[] = {
      {"an unknown rule", body(2, 120), "its species rule is unknown"},
      {"a negative spread", body(kSpeciesRuleExpressedTraits, -1), "its species spread is impossible"},
      {"a spread beyond the largest", body(kSpeciesRuleExpressedTraits, kLargestSpeciesSpread + 1),
       "its species spread is impossible"},
      {"a byte too many", body(kSpeciesRuleExpressedTraits, 120, true), "wrong length"},
      {"cut short", std::vector<uint8_t>(6), "cut short"},
  };
  HeadlessWorld source(8);
  startHeadlessWorld(source.sim, 60, 10);
  source.run(100);
  const std::vector<uint8_t> written = payloadOf(source);
  const auto [at, length] = sectionBodies(written).at("SPRU");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> payload = written;
    payload.erase(payload.begin() + std::ptrdiff_t(at), payload.begin() + std::ptrdiff_t(at + length));
    payload.insert(payload.begin() + std::ptrdiff_t(at), c.body.begin(), c.body.end());
    const uint64_t newLength = c.body.size();
    // The length field fills the last 8 bytes of the header. It must match the new body, so that
    // the refusal comes from the body's contents and not from sections that no longer line up.
    std::memcpy(&payload[at - 8], &newLength, 8);
    HeadlessWorld loaded(1);
    const std::optional<std::string> problem = load(payload, loaded);
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
  }
}

/// A small world whose genealogy each case spoils before it is written.
struct SpoilableWorld {
  HeadlessWorld w{13};
  SpoilableWorld() {
    startHeadlessWorld(w.sim, 40, 10);
    // The world's last tick is thus 500, which is why a birth at 501 below is one too late.
    w.run(500);
  }
  Lineage& lineage() { return w.sim.lineage; }
  /// A record matching `want`; the test fails without one.
  LifeRecord& record(const std::function<bool(const LifeRecord&)>& want) {
    // Returns the first match by reference, so a case changes the genealogy itself and not a copy.
    for (LifeRecord& r : lineage().records)
      if (want(r)) return r;
    ADD_FAILURE() << "the world has no such organism";
    // ADD_FAILURE does not leave the function, so a valid reference must still be returned.
    return lineage().records.front();
  }
  // The index of the first cell with an organism's id; an id of 0 marks a cell without one.
  std::size_t livingCell() {
    for (std::size_t c = 0; c < lineage().idOfCell.size(); ++c)
      if (lineage().idOfCell[c] != 0) return c;
    ADD_FAILURE() << "the world has no organism with an id";
    return 0;
  }
};

// A case fills in one of the two functions and leaves the other empty, which the test skips.
// spoilLineage changes the genealogy before it is written, for faults the writer can express;
// spoilBytes changes the written section, for faults in the encoding.
struct Spoiling {
  const char* name;
  std::function<void(SpoilableWorld&)> spoilLineage;
  // bodyAt is where the section's body starts in the payload, after its header.
  std::function<void(std::vector<uint8_t>& payload, std::size_t bodyAt, std::size_t bodyLength)> spoilBytes;
  const char* problem;  ///< part of the refusal
};

// Birth after tick 0 is required so that the tick before it, used as an impossible death, still
// exists.
const auto dead = [](const LifeRecord& r) { return !r.alive() && r.bornAtTick > 0; };
const auto withParent = [](const LifeRecord& r) { return r.parentCount() > 0; };
const auto living = [](const LifeRecord& r) { return r.alive(); };

const Spoiling kSpoilings[] = {
    {"an id beyond the last given",
     [](SpoilableWorld& s) { s.lineage().records.back().id = s.lineage().lastId + 1; }, {}, "beyond the last id given"},
    {"organisms out of order", [](SpoilableWorld& s) { std::swap(s.lineage().records[0], s.lineage().records[1]); }, {},
     "out of order"},
    {"a parent not earlier", [](SpoilableWorld& s) { auto& r = s.record(withParent); r.parents[0] = r.id; }, {},
     "not an earlier organism"},
    {"a second parent without a first",
     [](SpoilableWorld& s) { auto& r = s.record(withParent); r.parents = {0, r.parents[0]}; }, {}, "but no first"},
    {"a generation its parents do not give", [](SpoilableWorld& s) { s.record(withParent).generation += 1; }, {},
     "generation"},
    {"born after the last tick", [](SpoilableWorld& s) { s.lineage().records.back().bornAtTick = 501; }, {},
     "born after the world's last tick"},
    {"died before it was born",
     [](SpoilableWorld& s) { auto& r = s.record(dead); r.diedAtTick = r.bornAtTick - 1; }, {}, "died at an impossible tick"},
    {"a species beyond the table",
     [](SpoilableWorld& s) { s.record(living).species = uint32_t(s.lineage().species.all.size() + 1); }, {},
     "no species of the table"},
    {"a cell naming a dead organism",
     [](SpoilableWorld& s) { s.lineage().idOfCell[s.livingCell()] = s.record(dead).id; }, {}, "is no living organism"},
    {"an id given to ground",
     [](SpoilableWorld& s) {
       // The loop has no end test and relies on the world having a cell without a living organism.
       // The return assigns the id and leaves at the first such cell.
       for (std::size_t c = 0;; ++c)
         if (!s.w.sim.world[c].isAlive()) return void(s.lineage().idOfCell[c] = s.record(living).id);
     },
     {}, "dead cell"},
    {"a living organism nowhere in the world", [](SpoilableWorld& s) { s.lineage().idOfCell[s.livingCell()] = 0; }, {},
     "nowhere in the world"},
    {"one id in two cells",
     [](SpoilableWorld& s) {
       auto& ids = s.lineage().idOfCell;
       const std::size_t first = s.livingCell();
       // The second organism's id is overwritten by the first's, so the first now stands in two
       // cells.
       for (std::size_t c = first + 1; c < ids.size(); ++c)
         if (ids[c] != 0) return void(ids[c] = ids[first]);
     },
     {}, "two cells"},
    {"a species counting other members",
     [](SpoilableWorld& s) {
       Species& first = s.lineage().species.all[0];
       // The peak and the member total rise along with the plants, so that neither falls behind
       // the living count and the mismatch with the records is what remains.
       first.plants += 1, first.peak += 1, first.members += 1;
     },
     {}, "other living members"},
    {"a species branching from a later one", [](SpoilableWorld& s) { s.lineage().species.all[0].parent = 1; }, {},
     "founded after it"},
    {"a held id never given", [](SpoilableWorld& s) { s.lineage().heldIds = {s.lineage().lastId + 1}; }, {},
     "never given"},
    {"a species history naming no species",
     [](SpoilableWorld& s) {
       // Species are numbered from 1, so the size of the table plus one is the first number
       // without an entry.
       SpeciesSample sample{.tick = 500, .shares = {{uint32_t(s.lineage().species.all.size() + 1), 1, 0}}};
       std::vector<SpeciesSample> samples = s.lineage().speciesHistory.samples();
       samples.push_back(sample);
       // The number of samples taken rises by one to go with the added sample.
       s.lineage().speciesHistory.restore(samples, s.lineage().speciesHistory.samplesTaken() + 1, 1);
     },
     {}, "not in the table"},
    {"a section cut short", {},
     [](std::vector<uint8_t>& p, std::size_t at, std::size_t length) {
       p.erase(p.begin() + std::ptrdiff_t(at + length - 1));
       // The length field shrinks with the body, so the section itself is well formed and it is
       // its contents that end a byte early.
       const uint64_t shorter = length - 1;
       std::memcpy(&p[at - 8], &shorter, 8);
     },
     "cut short"},
    {"an absurd genome count", {},
     [](std::vector<uint8_t>& p, std::size_t at, std::size_t) {
       // The last id, the distance, the species count and the species (56 bytes and the founder's
       // genome each) come before the genome count.
       std::size_t genomeCount = at + 8 + 4 + 4;
       // The species count sits at offset 12, after the 8-byte last id and the 4-byte distance.
       uint32_t species = 0;
       std::memcpy(&species, &p[at + 12], 4);
       for (uint32_t k = 0; k < species; ++k) {
         uint32_t units = 0;
         // The genome's length is the last field of the 56 bytes, at offset 52, and its characters
         // follow at 2 bytes each. A founder with 10 characters thus takes 56 + 20 = 76 bytes, and
         // the walk ends on the genome count.
         std::memcpy(&units, &p[genomeCount + 52], 4);
         genomeCount += 56 + 2 * std::size_t(units);
       }
       // Over two thousand million genomes, far more than the section has bytes for.
       const uint32_t absurd = 0x7fffffff;
       std::memcpy(&p[genomeCount], &absurd, 4);
     },
     "genomes are cut short"},
};

class SpoiltGenealogy : public testing::TestWithParam<Spoiling> {};

TEST_P(SpoiltGenealogy, IsRefusedAndTheRunningWorldStaysAsItWas) {
  const Spoiling& spoiling = GetParam();
  // Built once and shared by the cases, which saves running 500 ticks for each.
  static SpoilableWorld* source = new SpoilableWorld;
  const Lineage kept = source->lineage();
  if (spoiling.spoilLineage) spoiling.spoilLineage(*source);
  std::vector<uint8_t> payload = payloadOf(source->w);
  // Put back before the first assertion, since a failed one leaves the test and would hand the
  // spoilt genealogy to the next case.
  source->lineage() = kept;
  const auto [at, length] = sectionBodies(payload).at("GENL");
  if (spoiling.spoilBytes) spoiling.spoilBytes(payload, at, length);

  // Also shared, so the cases rely on the very thing they check: that a refused load changes
  // nothing.
  static HeadlessWorld* target = [] {
    auto* w = new HeadlessWorld(3);
    startHeadlessWorld(w->sim, 20, 4);
    w->run(100);
    return w;
  }();
  const uint64_t hash = computeStateHash(target->sim);
  const std::string genealogy = recordsText(target->sim) + exports(target->sim);
  const auto error = load(payload, *target);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(spoiling.problem), std::string::npos) << *error;
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(error->rfind("Cannot open the world file \"w.kestrelle\": ", 0), 0u) << *error;
  EXPECT_EQ(computeStateHash(target->sim), hash);
  EXPECT_EQ(recordsText(target->sim) + exports(target->sim), genealogy);
}

INSTANTIATE_TEST_SUITE_P(Spoilings, SpoiltGenealogy, testing::ValuesIn(kSpoilings), [](const auto& info) {
  // GoogleTest accepts letters, digits and underscores in these names, so the spaces of the case
  // names are replaced.
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// The control for the cases above: the same seed and run, left unspoilt, must load. Otherwise a
// refusal there might come from the world itself and not from what the case did to it.
TEST(GenealogyFile, TheUnspoiltWorldOfTheSpoilingsLoads) {
  SpoilableWorld source;
  HeadlessWorld target(3);
  ASSERT_EQ(load(payloadOf(source.w), target), std::nullopt);
  EXPECT_EQ(exports(target.sim), exports(source.w.sim));
}
}  // namespace
