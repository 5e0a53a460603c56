/*
 * Checks the ways an organism gains food: biting a neighbour, drawing on its surroundings and
 * scavenging from nearby cells. The fixture ties a fresh simulation to scripted random numbers and
 * a manual clock. A test places organisms, queues the draws the turn will take, runs the turn and
 * reads the stores back from the cells. The draws must be queued beforehand and in the order the
 * code takes them; where a test checks that none remain, a skipped draw shows up as a failure.
 */
#include "behaviour/feeding.h"

#include "support/organism_setup.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
class Feeding : public testing::Test {
protected:
  // With rule breaking off, reading a rule takes no draw, so most tests here script just the
  // scavenging draw, and 0.5 declines it.
  Feeding() { sim.rules.set(Rule::BreakRules, false); }

  /// An animal at (300, 300) that hunts (its food is below its capacity) and is not picky.
  LifeCell& hungryAnimal(double capacity) {
    // The food colour is far from the sample organism's 77, 99, 82, so this eater bites such a
    // prey only when it is hungry enough to take any colour.
    LifeCell& eater = placeSampleOrganism(sim, 300, 300, 1);
    eater.foodColourRed = eater.foodColourGreen = eater.foodColourBlue = 255;
    eater.foodCapacity = capacity;
    return eater;
  }
  /// A plant next to it that survives a bite.
  LifeCell& prey(double food, double nutrient) {
    LifeCell& cell = placeSampleOrganism(sim, 301, 301);
    // A bite costs a third of a point in the first test, so 10 leaves the prey alive; the killing
    // test lowers this to 0.25.
    cell.vitality = 10;
    cell.food = food;
    cell.nutrientRed = cell.nutrientGreen = cell.nutrientBlue = nutrient;
    return cell;
  }
  void feed(float x = 300, float y = 300) { feedOrganism(sim, x, y); }

  ScriptedRandom random;
  ManualClock clock;
  // Must stay below random and clock: members are initialised in declaration order, and this
  // initialiser passes both on.
  Simulation& sim = freshSimulation(random, clock);
};

TEST_F(Feeding, ABiteBySmallCapacityTakesHalfSharesHeldIn32Bits) {
  LifeCell& eater = hungryAnimal(1);
  LifeCell& plant = prey(2, 0.2);
  random.push(0.5f);  // no scavenging
  feed();
  EXPECT_EQ(random.remaining(), 0u);
  // The eater starts at 0, pays 0.01 for looking and then gains the share. The share is rounded to
  // 32 bits before it reaches the 64-bit store, so a plain 1.3 here would differ by more than the
  // comparison allows.
  EXPECT_DOUBLE_EQ(eater.food, -0.01 + double(1.3f));
  EXPECT_EQ(eater.nutrientRed, double(0.15f));
  EXPECT_EQ(eater.nutrientBlue, double(0.15f));
  EXPECT_DOUBLE_EQ(plant.food, 2 - double(1.3f));
  EXPECT_DOUBLE_EQ(plant.nutrientGreen, 0.2 - double(0.15f));
  EXPECT_NEAR(plant.food, 0.7, 1e-7);
  EXPECT_NEAR(plant.nutrientGreen, 0.05, 1e-7);
  EXPECT_FLOAT_EQ(plant.vitality, 10 - 1.0f / 3);
  EXPECT_TRUE(plant.isAlive());
}

TEST_F(Feeding, APreyWhoseFoodFitsTheShareGivesEverything) {
  struct Case {
    double preyFood;
    bool takesAll;
  };
  // 1 is exact in 32 bits; 0.7 rounds down and 0.1 rounds up there.
  for (const Case c : {Case{1, true}, Case{0.7, false}, Case{0.1, true}}) {
    // The rounds reuse the same two cells, so what the eater gained in the round before has to be
    // cleared.
    LifeCell& eater = hungryAnimal(100);
    eater.food = 0;
    eater.nutrientRed = 0;
    LifeCell& plant = prey(c.preyFood, 0.25);
    random.push(0.5f);
    feed();

    const double gained = eater.food + 0.01;
    EXPECT_EQ(gained, double(float(c.preyFood))) << c.preyFood;
    // The remainder is 0 for 1, about 1.2e-8 for 0.7 and about -1.5e-9 for 0.1. Only a remainder
    // above 0 leaves the nutrients shared, 0.175 of 0.25; otherwise the eater gets them all.
    EXPECT_EQ(plant.food, c.preyFood - double(float(c.preyFood))) << c.preyFood;
    EXPECT_EQ(eater.nutrientRed, c.takesAll ? 0.25 : double(0.35f) / 2) << c.preyFood;
    EXPECT_EQ(plant.nutrientRed, 0.25 - eater.nutrientRed) << c.preyFood;
  }
  EXPECT_EQ(random.remaining(), 0u);
}

TEST_F(Feeding, AKillingBiteTakesTheWholePreyAndLeavesItsCellEmpty) {
  LifeCell& eater = hungryAnimal(100);
  // These amounts are exact in binary, so the checks below can demand equality.
  LifeCell& plant = prey(0.625, 0.125);
  plant.nutrientBlue = 0.5;
  plant.vitality = 0.25f;
  plant.genome = u"ab";
  random.push(0.5f);
  feed();
  EXPECT_EQ(eater.food, -0.01 + 0.625);
  EXPECT_EQ(eater.nutrientRed, 0.125);
  EXPECT_EQ(eater.nutrientBlue, 0.5);
  EXPECT_EQ(plant.food, 0);
  EXPECT_EQ(plant.nutrientRed, 0);
  EXPECT_EQ(plant.nutrientBlue, 0);
  EXPECT_FALSE(plant.isAlive());
  EXPECT_TRUE(plant.genome.empty());
  EXPECT_EQ(sim.population, 1);
  EXPECT_EQ(sim.plantCount, 0);
}

TEST_F(Feeding, APickyEaterBitesOnlyItsFoodColour) {
  LifeCell& eater = hungryAnimal(1);
  eater.food = 0.5;  // more than a tenth of its capacity
  LifeCell& plant = prey(2, 0.2);
  random.push(0.5f);
  feed();
  EXPECT_EQ(plant.food, 2);  // 77, 99, 82 is nowhere near 255
  // The 0.01 is the price of looking, due even when nothing suitable is found.
  EXPECT_EQ(eater.food, 0.5 - 0.01);

  eater.food = 0.05;  // now it takes anything
  random.push(0.5f);
  feed();
  EXPECT_LT(plant.food, 2);
}

TEST_F(Feeding, AnEaterBarredFromBothKindsPaysForLookingButNeverSearches) {
  UnreadableClock unreadable;
  // A search needs the clock for its time limit, so this clock exposes any search that is started.
  sim.clock = &unreadable;
  sim.rules.set(Rule::NoAntEatAnt, true);
  sim.rules.set(Rule::NoAntEatPlant, true);
  LifeCell& eater = hungryAnimal(1);
  LifeCell& plant = prey(2, 0.2);
  random.push(0.5f);
  feed();
  EXPECT_EQ(eater.food, -0.01);
  EXPECT_EQ(plant.food, 2);
}

TEST_F(Feeding, AFullStoreNeitherHuntsNorPays) {
  LifeCell& eater = hungryAnimal(1);
  // Food equal to the capacity already counts as full; hunting needs strictly less.
  eater.food = 1;
  LifeCell& plant = prey(2, 0.2);
  random.push(0.5f);
  feed();
  EXPECT_EQ(eater.food, 1);
  EXPECT_EQ(plant.food, 2);
}

TEST_F(Feeding, AmbientGainGrowsForTheYoungAndInSparseWorlds) {
  LifeCell& plant = placeSampleOrganism(sim, 300, 300);
  random.push(0.5f);
  feed();
  // The terms are a fixed gain, 0.007 / (age + 1) and 0.055 / ln(population + 1), here with age 0
  // and population 1. Below, age 9 and population 1000 give 0.005 + 0.0007 + 0.00796 = 0.01366.
  EXPECT_DOUBLE_EQ(plant.food, 0.005 + 0.007 + 0.055 / std::log(2.0));
  EXPECT_NEAR(plant.food, 0.09135, 1e-5);

  plant.food = 0;
  plant.age = 9;
  sim.population = 1000;
  random.push(0.5f);
  feed();
  EXPECT_NEAR(plant.food, 0.01366, 1e-5);
}

TEST_F(Feeding, AnimalsFeedFromTheirSurroundingsOnlyWhenAllowed) {
  LifeCell& animal = placeSampleOrganism(sim, 300, 300, 1);
  // A population of 0 leaves out the sparse-world term, so only the fixed gain can remain.
  sim.population = 0;
  random.push(0.5f);
  feed();
  EXPECT_EQ(animal.food, 0);
  sim.rules.set(Rule::NoAntEatDirt, false);
  random.push(0.5f);
  feed();
  EXPECT_DOUBLE_EQ(animal.food, 0.005);  // the young plant's extra is for plants only
}

TEST_F(Feeding, AmbientFeedingAndTheAgePenaltyFollowTheLifespan) {
  struct Case {
    int32_t age, lifespan;
    bool ambient, penalty;
  };
  // At age 33, 3 x 33 = 99 still feeds; at 34, 102 does not. At age 20, 2 x 20 = 40 is not above
  // 40; at 21, 42 is. In the last row 2 x age wraps to -1431655766, hence no penalty.
  const Case cases[] = {
      // Lifespan 23: ambient feeding while 3 age <= 100, the penalty once 2 age > 40.
      {20, 23, true, false}, {21, 23, true, true}, {33, 23, true, true}, {34, 23, false, true},
      // The tests are 32-bit: lifespan + 77 and lifespan + 17 wrap to large negative numbers.
      {715827882, 2147483640, false, true},
      {0, 2147483640, false, true},
      // 3 age wraps too: -2147483647 is below anything lifespan + 77 gives.
      {1431655765, 100, true, false},
  };
  LifeCell& plant = placeSampleOrganism(sim, 300, 300);
  for (const Case& c : cases) {
    plant.age = c.age;
    plant.lifespan = c.lifespan;
    plant.food = 0.3;
    sim.population = 0;
    random.push(0.5f);
    feed();
    const double expected =
        0.3 + (c.ambient ? 0.005 + 0.007 / (std::fabs(double(c.age)) + 1) : 0) - (c.penalty ? 0.01 : 0);
    EXPECT_DOUBLE_EQ(plant.food, expected) << c.age << " " << c.lifespan;
  }
}

TEST_F(Feeding, TheFilterIsReadForEachDietRuleInOrder) {
  sim.rules.set(Rule::BreakRules, true);
  // The third draw, 0.005, is below 0.01 and breaks this prohibition. Without that the scavenging
  // draw would not be taken and one number would remain.
  sim.rules.set(Rule::NoAntEatCarion, true);
  LifeCell& animal = placeSampleOrganism(sim, 300, 300, 1);
  // eat animals, eat plants, scavenging (broken: allowed), the scavenging draw (none), ambient rule
  random.push({0.5f, 0.5f, 0.005f, 0.93f, 0.5f});
  feed();
  EXPECT_EQ(random.remaining(), 0u);
  EXPECT_EQ(animal.food, 0);
}

TEST_F(Feeding, ADrawAbove93HundredthsScavengesFromTheOwnRowOrColumn) {
  LifeCell& plant = placeSampleOrganism(sim, 300, 300);
  cellAt(sim, 298, 300).nutrientGreen = 0.5;
  sim.population = 0;
  // scavenging draw, shift along x, offset -2, the green nutrient
  random.push({0.9300001f, 0.25f, 0.0f, 0.5f});
  feed();
  EXPECT_EQ(random.remaining(), 0u);
  // Half of the 0.5 arrives and the source is emptied, so the other half is lost.
  EXPECT_EQ(plant.nutrientGreen, 0.25);
  EXPECT_EQ(cellAt(sim, 298, 300).nutrientGreen, 0);
}

struct ScavengeCase {
  float dx, dy;
  std::initializer_list<float> draws;
  int sourceX, sourceY;  ///< -1: nothing taken
  // Names the store to compare, so one check can read it in both the scavenger and the source;
  // null marks a case that takes nothing.
  double LifeCell::*store;
};

TEST_F(Feeding, ScavengingTakesHalfOfOneStoreFromACloseCell) {
  // For a shift, draws of 0.0, 0.5 and 0.9 mean -2, 0 and +2; in the 3 x 3 block they mean -1, 0
  // and +1. Landing on the centre, the scavenger's own cell, leads on to a shift, which is why the
  // last row has five draws.
  const ScavengeCase cases[] = {
      {0, 0, {0.75f, 0.99f, 0.0f}, 300, 302, &LifeCell::food},            // shift y by +2
      {0, 0, {0.25f, 0.5f}, -1, -1, nullptr},                             // shift by 0: nothing
      {3, 4, {0.0f, 0.9f, 0.3f}, 299, 301, &LifeCell::nutrientRed},        // the 3 x 3 block
      {3, 4, {0.5f, 0.5f, 0.1f, 0.9f, 0.99f}, 302, 300, &LifeCell::nutrientBlue},  // centre, then shifted
  };
  LifeCell& scavenger = placeSampleOrganism(sim, 300, 300);
  for (const ScavengeCase& c : cases) {
    // Shifts reach two cells, so this block covers every possible source. It also refills the
    // scavenger, which is why a success reads 1 + 0.5.
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) {
        LifeCell& cell = cellAt(sim, 300.0f + dx, 300.0f + dy);
        cell.food = cell.nutrientRed = cell.nutrientGreen = cell.nutrientBlue = 1;
      }
    random.push(c.draws);
    scavengeNeighbour(sim, 300, 300, c.dx, c.dy);
    EXPECT_EQ(random.remaining(), 0u);
    if (!c.store) {
      EXPECT_EQ(scavenger.food + scavenger.nutrientRed + scavenger.nutrientGreen + scavenger.nutrientBlue, 4);
      continue;
    }
    EXPECT_EQ(scavenger.*c.store, 1.5);
    EXPECT_EQ(cellAt(sim, float(c.sourceX), float(c.sourceY)).*c.store, 0) << c.sourceX << "," << c.sourceY;
  }
}
}  // namespace
