#include "core/species.h"

#include "core/expressed_traits.h"
#include "core/species_colour.h"
#include "core/lineage.h"
#include "core/world.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {
TEST(GeneDistance, CountsGenesOfTwoCodeUnitsThatDifferAndThoseBeyondTheShorterEnd) {
  struct Case {
    std::u16string a, b;
    int32_t distance;
    std::vector<int32_t> aDiffersFromB;
  };
  const Case cases[] = {
      {u"", u"", 0, {}},
      {u"abcd", u"abcd", 0, {}},
      {u"abcd", u"xbcd", 1, {0}},       // either code unit of a gene makes it differ
      {u"abcd", u"axcx", 2, {0, 1}},
      {u"abcdef", u"abcd", 1, {2}},     // a gene beyond the other's end
      {u"abcde", u"abcd", 1, {2}},      // a lone last code unit is a gene
      {u"abcde", u"abcdx", 1, {2}},
      {u"abc", u"abcd", 1, {1}},        // a lone unit against a whole gene
      {u"abcd", u"abc", 1, {1}},
      {u"ab", u"abcdef", 2, {}},        // the child has no gene where the parent has more
      {u"", u"abc", 2, {}},
      {std::u16string(u"\0a\0b", 4), std::u16string(u"\0a\0c", 4), 1, {1}},  // code 0 is a code unit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a.begin(), c.a.end()) + " / " + std::string(c.b.begin(), c.b.end()));
    EXPECT_EQ(geneDistance(c.a, c.b), c.distance);
    EXPECT_EQ(geneDistance(c.b, c.a), c.distance);
    EXPECT_EQ(genesDifferingFrom(c.a, c.b), c.aDiffersFromB);
  }
}

/// A gene as code units that decode to `op` and `v` (a low byte of 128 + the value).
std::u16string gene(int op, int v) { return {char16_t(0x80 + op), char16_t(0x80 + v)}; }

TEST(ExpressedTraits, AreWhatTheGenesThatActMakeOfBirthsStartingValues) {
  ExpressedTraits birth{};
  birth[OwnRed] = birth[MateRed] = birth[FoodRed] = 77;
  birth[OwnGreen] = birth[MateGreen] = birth[FoodGreen] = 99;
  birth[OwnBlue] = birth[MateBlue] = birth[FoodBlue] = 82;
  struct Case {
    const char* name;
    std::u16string genome;
    std::vector<std::pair<ExpressedTrait, int64_t>> changed;
  };
  const Case cases[] = {
      {"no genome", u"", {}},
      {"codes below 128 do nothing", u"abcdefgh", {}},
      {"a lone last code unit is no gene", gene(1, 5).substr(0, 1), {}},
      {"red raised", gene(1, 5), {{OwnRed, 82}}},
      {"shifted by 2 v - 16", gene(25, 3), {{OwnGreen, 89}}},
      {"lowered past zero reflects", gene(37, 100), {{OwnBlue, 18}}},
      {"food and mate colours", gene(9, 1) + gene(2, 3), {{FoodBlue, 83}, {MateRed, 80}}},
      {"motility in hundredths", gene(10, 3), {{Motility, 3}}},
      {"lifespan's motility gene", gene(14, 6), {{Lifespan, 2}, {Motility, 195}}},
      {"a skip passes over the gene it jumps", gene(19, 2) + gene(1, 5) + gene(3, 1), {{OwnGreen, 100}}},
      {"a wait changes nothing that is kept", gene(20, 9), {}},
      {"feelers in eighths from their turn", gene(21, 16) + gene(22, 0), {{FeelerAngles, 0}}},
      {"body length grows as op 17 grows it", gene(17, 10) + gene(17, 2), {{BodyLength, 11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpressedTraits expected = birth;
    for (const auto& [trait, value] : c.changed) expected[trait] = value;
    EXPECT_EQ(expressedTraits(c.genome), expected);
  }
  EXPECT_EQ(traitDistance(expressedTraits(gene(1, 5) + gene(10, 3)), birth), 8);
  EXPECT_EQ(traitDistance(birth, expressedTraits(u"junk" + gene(33, 7))), 7);
}

TEST(SpeciesName, IsShortPronounceableNeverGivenTwiceAndUnlikeTheNextIdsName) {
  std::set<std::string> names;
  std::string previous;
  for (uint32_t id = 1; id <= 100'000; ++id) {
    const std::string name = speciesName(id);
    ASSERT_TRUE(names.insert(name).second) << id << " " << name;
    ASSERT_LE(name.size(), 6u) << id;
    ASSERT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
    // Names founded one after another neither rhyme (last syllable) nor begin alike.
    if (!previous.empty() && previous.size() == name.size()) {
      ASSERT_NE(previous.substr(previous.size() - 2), name.substr(name.size() - 2)) << previous << " " << name;
      ASSERT_NE(std::tolower(previous[0]), std::tolower(name[0])) << previous << " " << name;
    }
    previous = name;
  }
  EXPECT_EQ(speciesName(5'624).size(), 4u);  // every id below 5,625 has two syllables
  EXPECT_EQ(speciesName(5'625).size(), 6u);
}

/// Species joined through joinSpecies, with a fixed distance of 100 trait steps.
struct SpeciesRule : testing::Test {
  ScriptedRandom random;
  ManualClock clock{3600};
  Simulation& sim = freshSimulation(random, clock);
  uint64_t nextId = 100;

  void SetUp() override {
    sim.lineage.species.distance = 100;
    sim.lineage.species.spread = 0;
    sim.observation.ticks = 40;
  }
  uint32_t born(uint32_t parentSpecies, const std::u16string& genome, bool animal = false) {
    return joinSpecies(sim, parentSpecies, ++nextId, genome, 0x102030, animal);
  }
  void died(uint32_t id, const std::u16string& genome, bool animal = false) { leaveSpecies(sim, id, animal, genome); }
  const Species& species(uint32_t id) {
    const Species* s = speciesById(sim, id);
    EXPECT_NE(s, nullptr) << id;
    static const Species none;
    return s ? *s : none;
  }
};

TEST_F(SpeciesRule, ANewbornStaysNearItsSpeciesMeanTraitsElseFoundsADaughterOfItsKind) {
  const uint32_t first = born(0, u"aabbccddee");
  ASSERT_EQ(first, 1u);
  EXPECT_EQ(species(1).parent, 0u);
  EXPECT_EQ(species(1).founder, 101u);
  EXPECT_EQ(species(1).founderGenome, u"aabbccddee");
  EXPECT_EQ(species(1).colour, 0x102030);
  EXPECT_EQ(species(1).bornAtTick, 40u);
  struct Case {
    const char* name;
    uint32_t parentSpecies;
    std::u16string genome;
    bool animal;
    uint32_t joins;
  };
  // Within half the distance (50) of the species' living members' mean traits a newborn stays;
  // beyond, it founds a daughter species. Codes that do nothing count for nothing.
  const Case cases[] = {
      {"the founder's genome drifted where nothing acts", 1, u"xyzxyzxyzxyzxyz", false, 1},
      {"40 off the mean", 1, gene(1, 40), false, 1},
      {"54 off the mean of 0, 0 and 40: a daughter", 1, gene(1, 67), false, 2},
      {"60 off the founder but 47 off the mean: stays", 1, gene(1, 60), false, 1},
      {"near its own species' mean", 2, gene(1, 75), false, 2},
      {"an animal of a plant species: a species of animals", 1, u"", true, 3},
      {"an animal near the animals' mean", 3, gene(10, 1), true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(born(c.parentSpecies, c.genome, c.animal), c.joins);
  }
  EXPECT_EQ(species(2).parent, 1u);
  EXPECT_EQ(species(3).parent, 1u);
  EXPECT_EQ(species(1).plants, 4);
  EXPECT_EQ(species(2).plants, 2);
  EXPECT_EQ(species(3).animals, 2);
  for (const Species& s : sim.lineage.species.all) EXPECT_TRUE(s.plants == 0 || s.animals == 0) << s.id;
}

TEST_F(SpeciesRule, ARootJoinsTheNewestLivingRootSpeciesOfItsKindWhenNearElseFoundsOne) {
  struct Case {
    const char* name;
    std::u16string genome;
    bool animal;
    uint32_t joins;
  };
  // A seeded batch is a chain of mutations: each root is measured against the species the one
  // before it joined, so the batch makes species along the chain.
  const Case cases[] = {
      {"the first root", u"", false, 1},
      {"near it", gene(1, 40), false, 1},
      {"far along the chain: a new root species", gene(1, 120), false, 2},
      {"back near the first, but the newest is the second", u"", false, 3},
      {"an animal joins no species of plants", u"", true, 4},
      {"the next animal joins the animals' newest", gene(10, 2), true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(born(0, c.genome, c.animal), c.joins);
  }
  for (uint32_t id = 1; id <= 4; ++id) EXPECT_EQ(species(id).parent, 0u) << id;
  // The newest root species dies out: the next root is measured against the one before it.
  died(3, u"");
  EXPECT_EQ(born(0, gene(1, 110)), 2u);
}

TEST_F(SpeciesRule, SpeciesWhoseMeansCameTogetherMergeIntoTheLargerAndTheDistanceFollowsTheSpread) {
  sim.lineage.species.distance = 40;  // half of it, 20, parts 0 and 30
  ASSERT_EQ(born(0, u""), 1u);
  ASSERT_EQ(born(1, u""), 1u);
  ASSERT_EQ(born(1, gene(1, 10)), 1u);
  ASSERT_EQ(born(1, gene(1, 34)), 2u);
  ASSERT_EQ(born(2, gene(1, 34)), 2u);
  ASSERT_EQ(born(1, gene(1, 127) + gene(3, 127)), 3u);  // far from both
  ASSERT_EQ(born(0, u"", true), 4u);
  // The spread: plants' red 77 + {0, 0, 10, 34, 34, 127} and green 99 + {0, ..., 127}, animals none.
  const double red[] = {0, 0, 10, 34, 34, 127}, green[] = {0, 0, 0, 0, 0, 127};
  auto deviation = [](const double (&v)[6]) {
    double mean = 0, squares = 0;
    for (double x : v) mean += x / 6;
    for (double x : v) squares += (x - mean) * (x - mean) / 6;
    return std::sqrt(squares);
  };
  const double plantSpread = deviation(red) + deviation(green);
  EXPECT_NEAR(traitSpread(sim.lineage.species), plantSpread * 6 / 7, 1e-9);  // the animal spreads nothing

  sim.lineage.species.distance = 100;  // now 34 - 3.3 lies within half of it
  sim.lineage.species.spread = 150;
  sim.observation.ticks = 70;
  followPopulation(sim);  // the first sample merges
  EXPECT_EQ(species(1).plants, 5);
  EXPECT_EQ(species(2).living(), 0);
  EXPECT_EQ(species(2).extinctAtTick, 70u);
  EXPECT_EQ(species(3).plants, 1);  // too far to merge
  EXPECT_EQ(species(4).animals, 1);  // another kind
  EXPECT_EQ(sim.lineage.species.distance, std::lround(1.5 * plantSpread * 6 / 7));
  // A merged species' traits moved with its members: one leaving the larger is counted out of it.
  died(1, gene(1, 34));
  EXPECT_EQ(sim.lineage.species.livingTraitSums.at(1)[OwnRed], 4 * 77 + 10 + 34);
  EXPECT_FALSE(sim.lineage.species.livingTraitSums.contains(2));
  EXPECT_EQ(species(1).members, 5u);  // its three, and the two that came with the merge
  // The distance never falls below the least, and 0 keeps it fixed.
  sim.lineage.species.spread = 1;
  sim.lineage.speciesHistory.sample(sim);
  followPopulation(sim);
  EXPECT_EQ(sim.lineage.species.distance, kLeastSpeciesDistance);
  sim.lineage.species.spread = 0;
  sim.lineage.species.distance = 7;
  followPopulation(sim);
  EXPECT_EQ(sim.lineage.species.distance, 7);
}

TEST_F(SpeciesRule, ASpeciesIsListedFromTwoMembersAtOnceAndGetsAColourApartFromTheOthers) {
  born(0, u"");
  EXPECT_FALSE(isListed(species(1)));  // a lone organism is unassigned
  EXPECT_EQ(species(1).colour, 0x102030);
  born(1, u"");
  EXPECT_TRUE(isListed(species(1)));
  died(1, u"");
  EXPECT_FALSE(isListed(species(1)));  // down to one again
  died(1, u"");
  EXPECT_TRUE(isListed(species(1)));  // extinct, having had two at once
  born(0, gene(1, 120));
  died(2, gene(1, 120));
  EXPECT_FALSE(isListed(species(2)));  // extinct, never more than one
  // Species founded with one look (a distance of 0 parts any two traits), each listed in turn:
  // every listed colour stays told apart from the others.
  sim.lineage.species.distance = 0;
  std::vector<uint32_t> listed;
  for (int k = 0; k < 20; ++k) {
    const uint32_t id = born(0, gene(3, k));
    ASSERT_EQ(born(id, gene(3, k)), id);
    listed.push_back(id);
  }
  for (std::size_t i = 0; i < listed.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_GE(colourDifference(labOf(species(listed[i]).colour), labOf(species(listed[j]).colour)),
                kLeastSpeciesColourDifference)
          << speciesName(listed[i]) << " " << speciesName(listed[j]);
}

TEST_F(SpeciesRule, AnExtinctSpeciesStaysAsASummaryWithItsPeak) {
  born(0, u"aaaa");
  born(1, u"aaab");
  born(1, u"aaac");
  sim.observation.ticks = 50;
  died(1, u"aaab");
  died(1, u"aaac");
  EXPECT_EQ(species(1).plants, 1);
  EXPECT_EQ(species(1).animals, 0);
  EXPECT_FALSE(species(1).extinctAtTick.has_value());
  sim.observation.ticks = 60;
  died(1, u"aaaa");
  EXPECT_EQ(species(1).living(), 0);
  EXPECT_EQ(species(1).extinctAtTick, 60u);
  EXPECT_EQ(species(1).peak, 3);
  EXPECT_EQ(species(1).members, 3u);
  EXPECT_EQ(sim.lineage.species.all.size(), 1u);
  died(1, u"aaaa");  // one too many leaves no negative count
  EXPECT_EQ(species(1).plants, 0);
  // A copy put down from a held member brings it back.
  EXPECT_EQ(born(1, u"aaaa"), 1u);
  EXPECT_FALSE(species(1).extinctAtTick.has_value());
  EXPECT_EQ(speciesById(sim, 0), nullptr);
  EXPECT_EQ(speciesById(sim, 2), nullptr);
}

TEST_F(SpeciesRule, TheSpeciesHistorySamplesTheLivingSpeciesInOrderOfId) {
  born(0, u"");
  born(0, u"", true);
  born(0, gene(1, 120));
  died(1, u"");
  sim.lineage.speciesHistory.sample(sim);
  ASSERT_EQ(sim.lineage.speciesHistory.samples().size(), 1u);
  const SpeciesSample& s = sim.lineage.speciesHistory.samples()[0];
  EXPECT_EQ(s.tick, 40u);
  EXPECT_EQ(s.shares, (std::vector<SpeciesShare>{{2, 0, 1}, {3, 1, 0}}));
}
}  // namespace
