#include "core/species.h"

#include "core/lineage.h"
#include "core/world.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <cctype>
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

TEST(SpeciesName, IsShortPronounceableAndNeverGivenTwice) {
  EXPECT_EQ(speciesName(1), "Beba");
  EXPECT_EQ(speciesName(2), "Biba");
  std::set<std::string> names;
  for (uint32_t id = 1; id <= 20'000; ++id) {
    const std::string name = speciesName(id);
    ASSERT_TRUE(names.insert(name).second) << id << " " << name;
    ASSERT_LE(name.size(), 6u) << id;
    ASSERT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
  }
}

/// Species joined through joinSpecies, with a distance of 2 genes.
struct SpeciesRule : testing::Test {
  ScriptedRandom random;
  ManualClock clock{3600};
  Simulation& sim = freshSimulation(random, clock);
  uint64_t nextId = 100;

  void SetUp() override {
    sim.lineage.species.distance = 2;
    sim.observation.ticks = 40;
  }
  uint32_t born(uint32_t parentSpecies, const std::u16string& genome, bool animal = false) {
    return joinSpecies(sim, parentSpecies, ++nextId, genome, 0x102030, animal);
  }
  const Species& species(uint32_t id) {
    const Species* s = speciesById(sim, id);
    EXPECT_NE(s, nullptr) << id;
    static const Species none;
    return s ? *s : none;
  }
};

TEST_F(SpeciesRule, AnOffspringStaysWithinTheDistanceOfTheFounderElseFoundsADaughterSpecies) {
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
    uint32_t joins;
  };
  // Distances are always to the founder of the parent's species, never to the parent.
  const Case cases[] = {
      {"the founder's genome", 1, u"aabbccddee", 1},
      {"two genes off the founder", 1, u"xabbccddex", 1},
      {"three genes off: a new species", 1, u"xaxbccddex", 2},
      {"one gene off the new founder", 2, u"xaxbccddey", 2},
      {"three off the new founder, one off the old: a daughter of the new", 2, u"aabbccddxx", 3},
      {"a gene more at the end stays", 1, u"aabbccddeef", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(born(c.parentSpecies, c.genome), c.joins);
  }
  EXPECT_EQ(species(2).parent, 1u);
  EXPECT_EQ(species(3).parent, 2u);
  EXPECT_EQ(species(2).founderGenome, u"xaxbccddex");
  EXPECT_EQ(species(1).plants, 4);
  EXPECT_EQ(species(1).members, 4u);
}

TEST_F(SpeciesRule, ARootJoinsTheNearestLivingRootSpeciesWithinTheDistance) {
  ASSERT_EQ(born(0, u"aaaaaaaa"), 1u);
  ASSERT_EQ(born(0, u"bbbbbbbb"), 2u);   // four genes from the first: a species of its own
  ASSERT_EQ(born(1, u"cccccccc"), 3u);   // a daughter species, which roots never join
  struct Case {
    const char* name;
    std::u16string genome;
    uint32_t joins;
  };
  const Case cases[] = {
      {"nearer the first", u"aaaabbbb", 1},
      {"nearer the second", u"aabbbbbb", 2},
      {"as near to both: the older", u"aaaabbbb", 1},
      {"near only a daughter species: a root species of its own", u"cccccccc", 4},
      {"beyond every one", u"xyxyxyxy", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(born(0, c.genome), c.joins);
  }
  EXPECT_EQ(species(4).parent, 0u);
  // An extinct root species takes no roots.
  leaveSpecies(sim, 2, false);
  leaveSpecies(sim, 2, false);
  ASSERT_EQ(species(2).living(), 0);
  EXPECT_EQ(born(0, u"bbbbbbbb"), 6u);
}

TEST_F(SpeciesRule, AnExtinctSpeciesStaysAsASummaryWithItsPeak) {
  born(0, u"aaaa");
  born(1, u"aaab", true);
  born(1, u"aaac");
  sim.observation.ticks = 50;
  leaveSpecies(sim, 1, true);
  leaveSpecies(sim, 1, false);
  EXPECT_EQ(species(1).plants, 1);
  EXPECT_EQ(species(1).animals, 0);
  EXPECT_FALSE(species(1).extinctAtTick.has_value());
  sim.observation.ticks = 60;
  leaveSpecies(sim, 1, false);
  EXPECT_EQ(species(1).living(), 0);
  EXPECT_EQ(species(1).extinctAtTick, 60u);
  EXPECT_EQ(species(1).peak, 3);
  EXPECT_EQ(species(1).members, 3u);
  EXPECT_EQ(sim.lineage.species.all.size(), 1u);
  leaveSpecies(sim, 1, false);  // one too many leaves no negative count
  EXPECT_EQ(species(1).plants, 0);
  // A copy put down from a held member brings it back.
  EXPECT_EQ(born(1, u"aaaa"), 1u);
  EXPECT_FALSE(species(1).extinctAtTick.has_value());
  EXPECT_EQ(speciesById(sim, 0), nullptr);
  EXPECT_EQ(speciesById(sim, 2), nullptr);
}

TEST_F(SpeciesRule, TheSpeciesHistorySamplesTheLivingSpeciesInOrderOfId) {
  born(0, u"aaaaaaaa");
  born(0, u"bbbbbbbb", true);
  born(0, u"cccccccc");
  leaveSpecies(sim, 1, false);
  sim.lineage.speciesHistory.sample(sim);
  ASSERT_EQ(sim.lineage.speciesHistory.samples().size(), 1u);
  const SpeciesSample& s = sim.lineage.speciesHistory.samples()[0];
  EXPECT_EQ(s.tick, 40u);
  EXPECT_EQ(s.shares, (std::vector<SpeciesShare>{{2, 0, 1}, {3, 1, 0}}));
}
}  // namespace
