// The organisms' traits over time: each sample's means and spreads for plants and animals apart,
// taken with the population history and kept in the same bounded tiers.

#include "core/trait_history.h"

#include "core/world.h"

#include "tests/support/organism_setup.h"
#include "tests/support/scripted_random.h"
#include "tests/support/shared_simulation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Places organisms with chosen traits in a fresh simulation, measures them with traitSampleOf and
// compares counts, means and spreads with values worked out by hand. The tests that need a world
// build it from a ScriptedRandom and a ManualClock and then work on the Simulation that
// freshSimulation hands back. Two tests hold the trait history against the population history: one
// samples both from a world through sampleWorldHistories, the other feeds both containers
// directly, without a world. Organism is one row of the first test's table, in the order its
// initialisers are written.
struct Organism {
  int x, y;
  float motility, bodySize;
  int32_t lifespan;
  std::size_t genomeLength;
  int16_t foodRed, foodGreen, foodBlue;
  double foodCapacity;
};

TEST(TraitHistory, SamplesEachKindsMeansAndSpreads) {
  ScriptedRandom random;
  ManualClock clock(0);
  Simulation& sim = freshSimulation(random, clock);
  // Motility decides the kind: the two rows with 0 are expected as plants, the three above 0 as
  // animals. An organism counted with the wrong kind would shift that kind's count and means.
  const Organism organisms[] = {
      // plants
      {10, 10, 0, 1, 10, 2, 100, 0, 50, 4},
      {20, 10, 0, 3, 20, 6, 200, 0, 50, 8},
      // animals
      {30, 10, 1, 4, 30, 10, 0, 255, 7, 1},
      {40, 10, 2, 4, 50, 0, 0, 255, 9, 3},
      {50, 10, 3, 4, 40, 5, 0, 255, 8, 2},
  };
  for (const Organism& o : organisms) {
    LifeCell& c = placeOrganism(sim, float(o.x), float(o.y), o.motility);
    c.bodySize = o.bodySize;
    c.lifespan = o.lifespan;
    // The length is what the sample measures. An animal with an empty genome still counts, so the
    // animals' mean length is (10 + 0 + 5) / 3 = 5.
    c.genome.assign(o.genomeLength, u'\x0A0A');
    c.foodColourRed = o.foodRed, c.foodColourGreen = o.foodGreen, c.foodColourBlue = o.foodBlue;
    c.foodCapacity = o.foodCapacity;
  }
  sim.observation.ticks = 77;
  const TraitSample s = traitSampleOf(sim);
  EXPECT_EQ(s.tick, 77u);
  EXPECT_EQ(s.plants.count, 2);
  EXPECT_EQ(s.animals.count, 3);
  // The spread divides by the number of organisms, not by one less: deviations -1, 0 and 1 have
  // squares summing to 2, over 3. Likewise the plants' body sizes 1 and 3 give mean 2 and spread
  // 1.
  const float sd2of3 = float(std::sqrt(2.0 / 3));  // the spread of {x - 1, x, x + 1}
  const struct {
    Trait trait;
    TraitSpread plants, animals;
  } expected[] = {
      {Trait::BodySize, {2, 1}, {4, 0}},
      {Trait::TopSpeed, {0, 0}, {2, sd2of3}},
      {Trait::Lifespan, {15, 5}, {40, 10 * sd2of3}},
      {Trait::GenomeLength, {4, 2}, {5, 5 * sd2of3}},
      {Trait::FoodRed, {150, 50}, {0, 0}},
      {Trait::FoodGreen, {0, 0}, {255, 0}},
      {Trait::FoodBlue, {50, 0}, {8, sd2of3}},
      {Trait::FoodCapacity, {6, 2}, {2, sd2of3}},
  };
  for (const auto& e : expected) {
    const std::string_view name = kTraits[std::size_t(e.trait)].column;
    // The means come out as whole numbers and are compared exactly; the spreads pass through a
    // square root and get float tolerance.
    EXPECT_EQ(s.plants[e.trait].mean, e.plants.mean) << name;
    EXPECT_FLOAT_EQ(s.plants[e.trait].spread, e.plants.spread) << name;
    EXPECT_EQ(s.animals[e.trait].mean, e.animals.mean) << name;
    EXPECT_FLOAT_EQ(s.animals[e.trait].spread, e.animals.spread) << name;
  }
}

// Beyond the most a sample reads, every n-th entry of the list is measured.
TEST(TraitHistory, ALargeWorldIsMeasuredOverEvenlySpacedOrganisms) {
  ScriptedRandom random;
  ManualClock clock(0);
  Simulation& sim = freshSimulation(random, clock);
  // With a limit of 100 this makes 201 organisms: a step of 2 would still measure 101, so the step
  // has to be 3, and (201 + 2) / 3 = 67 are measured.
  const int organisms = int(2 * kMostTraitsMeasured) + 1;  // every third is measured
  // The entries between the measured ones live 99, so a single one of them in the sample would
  // move the mean off 30 and the spread off 0.
  for (int i = 0; i < organisms; ++i) placeOrganism(sim, float(i % 600), float(i / 600)).lifespan = i % 3 == 0 ? 30 : 99;
  const TraitSample s = traitSampleOf(sim);
  EXPECT_EQ(s.plants.count, (organisms + 2) / 3);
  EXPECT_EQ(s.plants[Trait::Lifespan], (TraitSpread{30, 0}));
}

TEST(TraitHistory, AnEmptyWorldHasNoneOfEitherKind) {
  ScriptedRandom random;
  ManualClock clock(0);
  Simulation& sim = freshSimulation(random, clock);
  const TraitSample s = traitSampleOf(sim);
  // A mean taken as 0 / 0 would be NaN, which is unequal even to itself.
  EXPECT_EQ(s.plants, KindTraits{});
  EXPECT_EQ(s.animals, KindTraits{});
}

TEST(TraitHistory, IsSampledWithThePopulationAndStartsAfreshWithAWorld) {
  ScriptedRandom random;
  ManualClock clock(0);
  Simulation& sim = freshSimulation(random, clock);
  placeOrganism(sim, 5, 5, 0.5f).bodySize = 2;
  for (uint64_t tick : {10, 20, 30}) {
    sim.observation.ticks = tick;
    sampleWorldHistories(sim);
  }
  const std::vector<TraitSample> samples = sim.observation.traits.samples();
  const std::vector<PopulationSample> population = sim.observation.history.samples();
  ASSERT_EQ(samples.size(), 3u);
  ASSERT_EQ(population.size(), 3u);
  for (std::size_t k = 0; k < samples.size(); ++k) {
    EXPECT_EQ(samples[k].sequence, population[k].sequence);
    EXPECT_EQ(samples[k].tick, population[k].tick);
    EXPECT_EQ(samples[k].animals.count, 1);
    EXPECT_EQ(samples[k].animals[Trait::BodySize].mean, 2);
  }
  startWorldHistory(sim);
  EXPECT_EQ(sim.observation.traits.size(), 0u);
  EXPECT_EQ(sim.observation.traits.samplesTaken(), 0u);
}

// The trait history keeps exactly the samples the population history keeps, in the same memory
// bound, however long the world runs.
TEST(TraitHistory, IsBoundedAndThinnedAsThePopulationHistoryIs) {
  const std::vector<HistoryTier> tiers = {{1, 20}, {5, 10}, {25, 8}};
  TraitHistory traits(tiers);
  PopulationHistory population(tiers);
  for (uint64_t i = 0; i < 5000; ++i) {
    // The sequence handed in is always 0, yet the kept samples must satisfy tick == sequence * 10
    // below, so add has to number them itself, counting from 0.
    traits.add(TraitSample{.sequence = 0, .tick = i * 10, .plants = {}, .animals = {}});
    population.add(PopulationSample{});
    ASSERT_LE(traits.size(), traits.capacity());
  }
  const std::vector<TraitSample> kept = traits.samples();
  const std::vector<PopulationSample> alike = population.samples();
  ASSERT_EQ(kept.size(), alike.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    EXPECT_EQ(kept[k].sequence, alike[k].sequence);
    EXPECT_EQ(kept[k].tick, kept[k].sequence * 10);
  }
  // Every 25th of 5000 samples would be 200, far beyond these small tiers, so the last one has to
  // widen its stride to stay within bounds.
  EXPECT_GT(traits.lastTierStride(), 25u) << "the last tier has been thinned";
  EXPECT_EQ(TraitHistory().capacity(), kMostHistorySamples);
}
}  // namespace
