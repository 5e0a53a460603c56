/*
 * Checks an organism's upkeep: ageing, death from age or hunger, living off nutrients when food
 * runs out, and turning food into vitality. The fixture lists one healthy, well-fed organism, and
 * a test changes just the fields or rules it is about before calling ageOrganism or digestFood.
 * Ageing reads the old-age rule before the starvation rule and stops at a death, so scripted draws
 * must follow that order and their number depends on the outcome.
 */
#include "behaviour/metabolism.h"

#include "core/live_list_operations.h"
#include "core/world.h"
#include "core/sound_events.h"
#include "support/organism_setup.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

namespace {
/// A listed organism with body size 1 (toughness 3, digestion divisor 4), plenty of food, and
/// the rule-breaking filter off so that rule readings take no draws.
struct MetabolismFixture : ::testing::Test {
  ScriptedRandom random;
  ManualClock clock;
  Simulation& sim = freshSimulation(random, clock);
  float x = 300, y = 200;
  SoundEventCounter sounds;

  MetabolismFixture() {
    sim.rules.set(Rule::BreakRules, false);
    sim.rules.set(Rule::EnableSounds, true);
    // The simulation keeps this address, so the counter is a member and lives as long as the test
    // does.
    sim.sounds = &sounds;
    LifeCell& c = placeOrganism(sim, x, y);
    c.genome = u"ab";
    c.lifespan = 23;
    c.vitality = 1;
    c.bodySize = 1;
    c.food = 5;
  }
  LifeCell& cell() { return cellAt(sim, x, y); }
  bool listed() { return sim.liveList.contains(300, 200); }
};

TEST_F(MetabolismFixture, AnOrganismLivesThroughTheTurnAtItsLifespanAndDiesAtTheNext) {
  // The limit is strict: 23 is not above 23, so the organism lives and turns 24. The next call
  // finds 24 above 23 and kills before counting, which leaves the age at 24.
  cell().age = 23;
  ageOrganism(sim, x, y);
  EXPECT_TRUE(cell().isAlive());
  EXPECT_EQ(cell().age, 24);
  ageOrganism(sim, x, y);
  EXPECT_FALSE(cell().isAlive());
  EXPECT_TRUE(cell().genome.empty());
  EXPECT_FALSE(listed());
  EXPECT_EQ(sim.population, 0);
  EXPECT_EQ(cell().food, 5);  // the remains keep their stores
  EXPECT_EQ(cell().age, 24);
}

TEST_F(MetabolismFixture, BothRulesAreReadOnEveryCallInOrder) {
  sim.rules.set(Rule::BreakRules, true);
  random.push({0.5f, 0.5f});  // old age, then starvation: neither broken
  ageOrganism(sim, x, y);
  EXPECT_EQ(random.remaining(), 0u);
  EXPECT_EQ(cell().age, 1);

  cell().age = 30;
  random.push(0.5f);  // only the old-age reading: the organism dies before the second
  ageOrganism(sim, x, y);
  EXPECT_EQ(random.remaining(), 0u);
  EXPECT_FALSE(cell().isAlive());
  EXPECT_EQ(sounds.deaths, 1u);
}

TEST_F(MetabolismFixture, ProhibitedDeathByAgeHappensOnlyWhenTheRuleBreaks) {
  sim.rules.set(Rule::NoFatalAge, true);
  cell().age = 30;
  ageOrganism(sim, x, y);
  EXPECT_TRUE(cell().isAlive());

  sim.rules.set(Rule::BreakRules, true);
  random.push({0.5f, 0.5f});
  ageOrganism(sim, x, y);
  EXPECT_TRUE(cell().isAlive());
  // One draw is enough, since the death comes before the starvation rule is read.
  random.push(0.005f);  // below 0.01: the prohibition is broken
  ageOrganism(sim, x, y);
  EXPECT_FALSE(cell().isAlive());
}

TEST_F(MetabolismFixture, StarvationDrainsAtOrBelowATenthAndKillsOnlyBelowZero) {
  cell().food = 0.1;
  ageOrganism(sim, x, y);
  // The loss is 1 / toughness, with toughness 3. It is worked out in higher precision and rounded
  // once to float, so the expected value does the same.
  EXPECT_EQ(cell().vitality, float(1 - 1.0L / 3));

  cell().food = 0.1000001;
  cell().vitality = 0.5f;
  ageOrganism(sim, x, y);
  EXPECT_EQ(cell().vitality, 0.5f);

  // Food is still just above a tenth, so nothing drains, and a vitality of exactly 0 is not yet
  // fatal.
  cell().vitality = 0;
  ageOrganism(sim, x, y);
  EXPECT_TRUE(cell().isAlive());

  cell().food = 0;
  // Emptying the nutrients keeps the fallback from refilling the food; the drain then takes
  // vitality from 0 to below it.
  cell().nutrientRed = cell().nutrientGreen = cell().nutrientBlue = 0;
  ageOrganism(sim, x, y);
  EXPECT_FALSE(cell().isAlive());
  EXPECT_EQ(sounds.deaths, 1u);
}

TEST_F(MetabolismFixture, ProhibitedStarvationStillDiesOfLowHealth) {
  sim.rules.set(Rule::NoFatalHunger, true);
  cell().food = 0;
  cell().vitality = 0.5f;
  ageOrganism(sim, x, y);
  // The prohibition stops the drain, but the check for vitality below 0 still runs.
  EXPECT_EQ(cell().vitality, 0.5f);
  cell().vitality = -0.25f;  // a wound, not hunger
  ageOrganism(sim, x, y);
  EXPECT_FALSE(cell().isAlive());
}

TEST_F(MetabolismFixture, AnEmptyStoreFallsBackOnTheNutrientsWithOnlyBlueAThird) {
  // m is red + green + blue / 3, so the first row gives 0.3 + 0 + 0.1 = 0.4. Each nutrient loses
  // the full m and may go negative, as red does here at -0.1, while food gains m once.
  struct Case { double red, green, blue, food, m; };
  const Case cases[] = {
      {0.3, 0, 0.3, 0, 0.4},
      {0.3, 0.6, 0.9, -0.5, 1.2},
      {0, 0, 0, -0.2, 0},      // nothing to fall back on
      {0.1, -0.3, 0.3, 0, 0},  // m = -0.1: no change
  };
  for (const Case& c : cases) {
    LifeCell& cl = cell();
    cl.nutrientRed = c.red;
    cl.nutrientGreen = c.green;
    cl.nutrientBlue = c.blue;
    cl.food = c.food;
    // Low food can drain a third per call, so without this reset the organism might not last
    // through the rows.
    cl.vitality = 1;
    ageOrganism(sim, x, y);
    EXPECT_DOUBLE_EQ(cl.nutrientRed, c.red - c.m);
    EXPECT_DOUBLE_EQ(cl.nutrientGreen, c.green - c.m);
    EXPECT_DOUBLE_EQ(cl.nutrientBlue, c.blue - c.m);
    EXPECT_DOUBLE_EQ(cl.food, c.food + c.m);
  }
}

TEST_F(MetabolismFixture, AFedOrganismDoesNotFallBack) {
  // Low enough to be hungry, yet above 0, and the fallback needs a store at 0 or below.
  cell().food = 0.05;
  cell().nutrientRed = 1;
  ageOrganism(sim, x, y);
  EXPECT_EQ(cell().nutrientRed, 1);
  EXPECT_EQ(cell().food, 0.05);
}

TEST_F(MetabolismFixture, DigestionMovesAPortionOfFoodIntoHealth) {
  // The portion is 1 / (body size + 3 + body length), and vitality gains what food loses. When it
  // is at least half the food, half the food plus 0.1 is moved instead, which can overdraw the
  // store: food 0 ends at -0.1.
  struct Case { double food; float vitality; float bodySize; int16_t bodyLength; double foodAfter; float vitalityAfter; };
  const Case cases[] = {
      {10, 0.5f, 1, 0, 9.75, 0.75f},             // portion 1 / (1 + 3 + 0)
      {10, 0.5f, 2, 3, 10 - 0.125, 0.625f},       // portion 1 / 8
      {0, 0.5f, 1, 0, -0.1, float(0.5 + 0.1)},   // half of nothing plus 0.1
      {-1, 0.5f, 1, 0, -0.6, float(0.5 - 0.4)},  // portion -0.4
      {0.4, 0.5f, 1, 0, 0.1, float(0.5 + 0.3)},  // 0.25 >= 0.2: half plus 0.1
      {10, 1, 1, 0, 10, 1},                      // healthy: nothing
      {10, 1.5f, 1, 0, 10, 1.5f},
  };
  for (const Case& c : cases) {
    LifeCell& cl = cell();
    cl.food = c.food;
    cl.vitality = c.vitality;
    cl.bodySize = c.bodySize;
    cl.bodyLength = c.bodyLength;
    digestFood(sim, x, y);
    EXPECT_DOUBLE_EQ(cl.food, c.foodAfter) << c.food;
    EXPECT_EQ(cl.vitality, c.vitalityAfter) << c.food;
  }
}

TEST_F(MetabolismFixture, EmptyCellsNeitherAgeNorDigest) {
  sim.rules.set(Rule::BreakRules, true);  // a rule reading would throw: no draws are scripted
  // Only the flag is cleared. Age 99 and vitality 0.5 would set off both functions if they did not
  // look at it first.
  cell().alive = 0;
  cell().age = 99;
  cell().vitality = 0.5f;
  ageOrganism(sim, x, y);
  digestFood(sim, x, y);
  EXPECT_EQ(cell().age, 99);
  EXPECT_EQ(cell().vitality, 0.5f);
  EXPECT_EQ(cell().food, 5);
}
}  // namespace
