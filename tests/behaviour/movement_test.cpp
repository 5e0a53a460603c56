#include "behaviour/movement.h"

#include "support/organism_setup.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
class Movement : public testing::Test {
protected:
  Movement() { sim.rules.set(Rule::BreakRules, false); }

  /// An animal of top speed 1 at (x, y), standing still, with its target on its position.
  LifeCell& animalAt(float x, float y) {
    LifeCell& animal = placeSampleOrganism(sim, x, y, 1);
    animal.targetX = x;
    animal.targetY = y;
    animal.food = 10;
    animal.foodCapacity = 100;
    animal.genome = u"genes";
    return animal;
  }

  ScriptedRandom random;
  ManualClock clock;
  Simulation& sim = freshSimulation(random, clock);
  float x = 200, y = 300;
};

TEST_F(Movement, APlantIsLeftUntouched) {
  LifeCell& plant = placeSampleOrganism(sim, x, y);
  plant.targetX = 250;
  plant.food = -1;
  const LifeCell before = plant;
  moveAnimal(sim, x, y);
  EXPECT_EQ(plant.targetX, before.targetX);
  EXPECT_EQ(plant.food, before.food);
  EXPECT_EQ(plant.speed, before.speed);
  EXPECT_EQ(x, 200);
}

TEST_F(Movement, AnAnimalOutOfFoodStopsAndStartsAgainSlowly) {
  LifeCell& animal = animalAt(x, y);
  animal.food = -0.5;
  animal.speed = 0.625f;
  animal.targetX = 203;
  moveAnimal(sim, x, y);
  EXPECT_DOUBLE_EQ(animal.food, -0.5 + 0.625 + 3 - 0.4);
  EXPECT_FLOAT_EQ(animal.speed, 0.3f);
  EXPECT_EQ(animal.targetX, 200);
  EXPECT_EQ(animal.targetY, 300);
  EXPECT_EQ(x, 200);
}

TEST_F(Movement, ATargetFarAheadOnAFreeCellIsReachedInOneJump) {
  LifeCell& animal = animalAt(x, y);
  animal.food = 0.5;  // far less than the jump, but above 0
  animal.targetX = 301;
  animal.nutrientRed = 0.25;
  moveAnimal(sim, x, y);
  EXPECT_EQ(x, 301);
  EXPECT_EQ(y, 300);
  LifeCell& moved = cellAt(sim, 301, 300);
  EXPECT_TRUE(moved.isAlive());
  EXPECT_EQ(moved.speed, 1);  // top speed, and no acceleration paid
  EXPECT_EQ(moved.food, 0.5);
  EXPECT_EQ(moved.genome, u"genes");
  EXPECT_EQ(sim.liveList.text(), "[12D,12C]");
  EXPECT_EQ(sim.population, 1);
  EXPECT_EQ(sim.animalCount, 1);

  // The vacated cell keeps genome and stores as remains.
  EXPECT_FALSE(animal.isAlive());
  EXPECT_EQ(animal.genome, u"genes");
  EXPECT_EQ(animal.food, 0.5);
  EXPECT_EQ(animal.nutrientRed, 0.25);
}

TEST_F(Movement, ATargetFarAheadOnAnOccupiedCellIsPulledBack) {
  LifeCell& animal = animalAt(x, y);
  animal.targetX = 301;
  animal.heading = 1;
  animal.nutrientRed = 0.75;
  placeSampleOrganism(sim, 301, 300);
  random.push(0.75f);  // the random turn
  moveAnimal(sim, x, y);
  EXPECT_EQ(random.remaining(), 0u);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(animal.targetX, 200);
  EXPECT_EQ(animal.targetY, 300);
  EXPECT_FLOAT_EQ(animal.heading, 1.25f);
  const double w = 0.75 / 8 + 0.01;
  EXPECT_DOUBLE_EQ(animal.nutrientRed, 0.75 - w);
  EXPECT_DOUBLE_EQ(animal.food, 10 + w - 0.4);
  EXPECT_FLOAT_EQ(animal.speed, 0.3f);
}

TEST_F(Movement, AnAnimalJumpsOnlyBeyondItsBodyLengthAndWithinItsFood) {
  enum Outcome { Stays, HeldUp, Jumps };
  struct Case {
    int16_t bodyLength;
    double food;
    float targetX;
    Outcome outcome;
  };
  const Case cases[] = {
      {0, 10, 201.5f, Jumps},   // d2 2.25 > 1
      {0, 10, 201, Stays},      // d2 1 is not beyond 1
      {3, 10, 203, Stays},      // d2 9 is not beyond 10
      {3, 20, 204, Jumps},      // d2 16
      {0, 2, 201.5f, HeldUp},   // food 2 does not exceed d2 2.25
      {256, 100, 205, Jumps},   // 256 x 256 + 1 wraps to 1 in 16 bits
  };
  for (const Case& c : cases) {
    float px = 200, py = 300;
    LifeCell& animal = animalAt(px, py);
    animal.bodyLength = c.bodyLength;
    animal.food = c.food;
    animal.speed = 1;  // at top speed: no acceleration
    animal.targetX = c.targetX - 1;  // the target advances by the speed first
    if (c.outcome == Jumps) random.push({0.0f, 0.0f, 0.0f});  // scavenging up and left, its food
    if (c.outcome == HeldUp) random.push(0.5f);                // the random turn
    moveAnimal(sim, px, py);
    EXPECT_EQ(px, c.outcome == Jumps ? c.targetX : 200) << c.targetX << " " << c.bodyLength;
    EXPECT_EQ(random.remaining(), 0u) << c.targetX << " " << c.bodyLength;
    cellAt(sim, px, py).alive = 0;
    removeFromLiveList(sim, px, py);
  }
}

/// An animal at the left edge of the window whose target lies just beyond it: the target's cell
/// is free when taken to whole cells before the wrap, but the wrapped target meets `met`.
class JumpOntoOrganism : public Movement {
protected:
  JumpOntoOrganism() : jumper(animalAt(118, 300)), met(placeSampleOrganism(sim, 582, 300)) {
    x = 118;
    jumper.targetX = 115.6f;
    met.food = 0.5;
    met.nutrientGreen = 0.25;
  }
  void expectTurnedBack() {
    moveAnimal(sim, x, y);
    EXPECT_EQ(x, 118);
    EXPECT_TRUE(jumper.isAlive());
    EXPECT_EQ(jumper.food, 10);  // the phase ended before acceleration
    EXPECT_EQ(met.food, 0.5);
    EXPECT_EQ(random.remaining(), 0u);
  }
  LifeCell& jumper;
  LifeCell& met;
};

TEST_F(JumpOntoOrganism, ASuitableMateTurnsItBack) { expectTurnedBack(); }

TEST_F(JumpOntoOrganism, KinTurnsItBack) {
  jumper.mateColourRed = 0;
  expectTurnedBack();
}

TEST_F(JumpOntoOrganism, UnsuitableFoodTurnsItBack) {
  setOwnColour(met, 200, 200, 200);
  expectTurnedBack();
}

TEST_F(JumpOntoOrganism, AcceptableFoodIsAbsorbedAndOverwritten) {
  setOwnColour(met, 77, 200, 200);  // red is the jumper's food red; neither kin nor mate
  random.push({0.0f, 0.0f, 0.0f});  // scavenging: the cell up and left, its food
  cellAt(sim, 117, 299).food = 1;
  moveAnimal(sim, x, y);
  EXPECT_EQ(random.remaining(), 0u);
  EXPECT_EQ(worldColumn(x), 582);
  EXPECT_EQ(worldRow(y), 300);
  EXPECT_EQ(met.colourGreen, 99);  // overwritten by the jumper
  EXPECT_TRUE(met.isAlive());
  EXPECT_DOUBLE_EQ(met.food, 10 + 0.5 + 0.5 - 0.4);
  EXPECT_EQ(met.nutrientGreen, 0.25);
  EXPECT_FLOAT_EQ(met.speed, 0.3f);
  EXPECT_FALSE(jumper.isAlive());
  EXPECT_EQ(sim.liveList.text(), "[246,12C]");
  EXPECT_EQ(sim.population, 1);
}

TEST_F(Movement, FeelersFindWantedColoursWithinTheirReach) {
  animalAt(x, y).heading = 0;
  setOwnColour(cellAt(sim, 204, 300), 77, 0, 0);  // remains in a food colour, 4 ahead
  EXPECT_TRUE(probeFeeler(sim, x, y, 0, 1, false, true));
  EXPECT_FALSE(probeFeeler(sim, x, y, 0, 1, true, false));  // not a mate colour
  setOwnColour(cellAt(sim, 204, 300), 0, 0, 0);
  setOwnColour(cellAt(sim, 205, 300), 77, 99, 82);  // 5 ahead: beyond feeler 1, within feeler 2
  EXPECT_FALSE(probeFeeler(sim, x, y, 0, 1, true, true));
  EXPECT_TRUE(probeFeeler(sim, x, y, 0, 2, true, false));
}

TEST_F(Movement, FeelersTurnTheHeadingTowardsOneSideOnly) {
  LifeCell& animal = animalAt(x, y);
  animal.heading = 0;
  animal.feelerAngle1 = 0.5f;
  const float ax = float(x + 3 * std::cos(0.5)), ay = float(y + 3 * std::sin(0.5));
  setOwnColour(cellAt(sim, ax, ay), 77, 0, 0);
  steerByFeelers(sim, x, y, false, true);
  EXPECT_EQ(animal.heading, 0.5f);

  animal.heading = 0;
  setOwnColour(cellAt(sim, ax, 2 * y - ay), 77, 0, 0);  // the mirror side too
  steerByFeelers(sim, x, y, false, true);
  EXPECT_EQ(animal.heading, 0);
  steerByFeelers(sim, x, y, false, false);
  EXPECT_EQ(animal.heading, 0);
}

TEST_F(Movement, TheThirdFeelerLooksAtTheSumOfTheFirstTwoLessOne) {
  LifeCell& animal = animalAt(x, y);
  animal.heading = 0;
  animal.feelerAngle1 = 0.25f;
  animal.feelerAngle2 = 0.95f;
  setOwnColour(cellAt(sim, 205, 301), 77, 0, 0);  // 0.2 to the left, 5 away: feeler 3 only
  steerByFeelers(sim, x, y, false, true);
  EXPECT_EQ(animal.heading, float(0.95f + 0.25 - 1));
}

TEST_F(Movement, WrapPointInPlaceBringsAnyPointIntoTheWindow) {
  struct Case {
    float zoom, px, expected;
  };
  const Case cases[] = {
      {1.5f, 300.5f, 300.5f},
      {1.5f, 50, float(50 + double(sim.viewWidth))},
      {1.5f, 600, float(600 - double(sim.viewWidth))},
      {1, -1, 699},
      {0.5f, -10, 690},  // wrapX leaves -10 as it is: it lies in this window
  };
  for (const Case& c : cases) {
    sim.zoomFactor = c.zoom;
    computeActiveWindow(sim);
    float px = c.px, py = 300;
    wrapPointInPlace(sim, px, py);
    EXPECT_FLOAT_EQ(px, c.expected) << c.zoom << " " << c.px;
  }
  float px = 3e30f, py = -std::numeric_limits<float>::infinity();
  wrapPointInPlace(sim, px, py);
  EXPECT_TRUE(insideWorld(px, 0));
}

TEST_F(Movement, TargetDistanceIsPlainAndAbsorbingMovesTheFourStores) {
  LifeCell& animal = animalAt(x, y);
  animal.targetX = x + 699;  // beyond the world: no wrapping
  animal.targetY = y;
  EXPECT_EQ(targetDistanceSquared(sim, x, y), 699.0f * 699.0f);

  LifeCell& other = placeSampleOrganism(sim, 250, 250);
  other.food = 1;
  other.nutrientRed = 2;
  other.nutrientGreen = 3;
  other.nutrientBlue = 4;
  absorbOrganism(sim, x, y, 250, 250);
  EXPECT_EQ(animal.food, 11);
  EXPECT_EQ(animal.nutrientBlue, 4);
  EXPECT_EQ(other.food + other.nutrientRed + other.nutrientGreen + other.nutrientBlue, 0);
  EXPECT_TRUE(other.isAlive());
}

TEST_F(Movement, WildTargetsNeverLeaveTheWorld) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float target : {3e9f, -3e38f, nan, std::numeric_limits<float>::infinity()}) {
    float px = 200, py = 300;
    LifeCell& animal = animalAt(px, py);
    animal.targetX = target;
    random.push({0.5f, 0.5f});
    moveAnimal(sim, px, py);
    EXPECT_TRUE(insideWorld(px, py)) << target;
    cellAt(sim, px, py).alive = 0;
    removeFromLiveList(sim, px, py);
    while (random.remaining()) random.next();
  }
}
}  // namespace
