/*
 * Checks the colour rules by which an organism judges mates, food and kin. Two plain comparisons
 * come first: a strict distance over all three channels, and a looser test that one near channel
 * satisfies. The fixture tests then apply such rules to cells of a world, where the searcher's
 * preferences, occupancy, body size and length also count. Most of them change one property at a
 * time, so a changed answer can be traced to it.
 */
#include "queries/colour_preferences.h"

#include "support/organism_setup.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

namespace {
// Two colour triples, the distance limit, and whether the first colour must count as closer to the
// second than that limit.
struct DistanceCase {
  int16_t r1, g1, b1, r2, g2, b2, limit;
  bool below;
};

// The sum of squared differences is held against the squared limit: with limit 9, a sum of 80
// passes and 81 does not.
TEST(ColourDistanceBelow, IsStrictAgainstTheLimit) {
  const DistanceCase cases[] = {
      {77, 99, 82, 77, 99, 82, 9, true},
      {0, 0, 0, 4, 4, 4, 9, true},    // sum 48
      {0, 0, 0, 5, 5, 5, 9, true},    // sum 75
      {0, 0, 0, 8, 4, 0, 9, true},    // sum 80, the largest that passes
      {0, 0, 0, 9, 0, 0, 9, false},   // exactly 9
      {0, 0, 0, 6, 6, 6, 9, false},   // sum 108
      {10, 0, 0, 0, 0, 0, 9, false},  // order of the triples does not matter
      {0, 0, 0, 0, 0, 0, 0, false},   // nothing is closer than 0
  };
  for (const DistanceCase& c : cases)
    EXPECT_EQ(colourDistanceBelow(c.r1, c.g1, c.b1, c.r2, c.g2, c.b2, c.limit), c.below)
        << c.r2 << "," << c.g2 << "," << c.b2;
}

TEST(ColourDistanceBelow, ChannelsFarApartAreFarEvenWhenTheSquaresOverflow32Bits) {
  // Three differences of 65535 square to more than 2^32 together; the colours are as far apart as
  // colours can be.
  EXPECT_FALSE(colourDistanceBelow(-32768, -32768, -32768, 32767, 32767, 32767, 9));
  // The squares add up to 3221028867, which fits 32 unsigned bits but turns negative in 32 signed
  // ones, where it would wrongly count as below the limit.
  EXPECT_FALSE(colourDistanceBelow(0, 0, 0, 32767, 32767, 32767, 32767));
}

TEST(AnyChannelNear, OneChannelWithinTwoIsEnough) {
  EXPECT_TRUE(anyChannelNear(100, 100, 100, 250, 250, 102));
  EXPECT_FALSE(anyChannelNear(100, 100, 100, 250, 250, 103));
  EXPECT_TRUE(anyChannelNear(100, 100, 100, 98, 250, 250));
  EXPECT_TRUE(anyChannelNear(100, 100, 100, 250, 101, 0));
  // The first two channels are each 3 off, one on either side, so the tolerance of 2 holds in both
  // directions.
  EXPECT_FALSE(anyChannelNear(100, 100, 100, 97, 103, -100));
}

class ColourTests : public testing::Test {
protected:
  // The random source and clock come before sim because its initialiser takes them.
  ScriptedRandom random;
  ManualClock clock;
  Simulation& sim = freshSimulation(random, clock);
};

TEST_F(ColourTests, MateAndFoodColoursAreTheSearchersPreferences) {
  LifeCell& searcher = placeSampleOrganism(sim, 300, 300);
  searcher.mateColourRed = 10;
  searcher.foodColourGreen = 200;
  EXPECT_TRUE(isMateColour(sim, 300, 300, 10, 99, 82));
  EXPECT_FALSE(isMateColour(sim, 300, 300, 77, 99, 82));  // own colour is not the mate colour now
  // Green alone decides here: 202 is 2 from the preferred 200, while 197 in the next check is 3
  // away.
  EXPECT_TRUE(isFoodColour(sim, 300.4f, 299.6f, 0, 202, 0));  // positions name cells by nearest
  EXPECT_FALSE(isFoodColour(sim, 300, 300, 0, 197, 0));
}

TEST_F(ColourTests, SuitableMateTestsOccupancyColourSizeAndLength) {
  LifeCell& searcher = placeSampleOrganism(sim, 300, 300);
  LifeCell& candidate = placeSampleOrganism(sim, 310, 310);
  searcher.bodySize = 3;
  candidate.bodySize = 5;
  EXPECT_TRUE(isSuitableMate(sim, 300, 300, 310, 310));
  // The size gap grows from 2, which still passes, to 2.5. Below, size 1 against 3 shows that a
  // gap of 2 passes the other way too.
  candidate.bodySize = 5.5f;
  EXPECT_FALSE(isSuitableMate(sim, 300, 300, 310, 310));
  candidate.bodySize = 1;
  EXPECT_TRUE(isSuitableMate(sim, 300, 300, 310, 310));

  searcher.bodyLength = 2;
  // 2 - (-1) is a length difference of 3 and passes; -2 makes it 4 and fails.
  candidate.bodyLength = -1;
  EXPECT_TRUE(isSuitableMate(sim, 300, 300, 310, 310));
  candidate.bodyLength = -2;
  EXPECT_FALSE(isSuitableMate(sim, 300, 300, 310, 310));
  // The length difference is taken in 16 bits: 32767 - (-32767) wraps to -2.
  searcher.bodyLength = 32767;
  candidate.bodyLength = -32767;
  EXPECT_TRUE(isSuitableMate(sim, 300, 300, 310, 310));
  // Equal lengths again, so that only the colour can decide the next check.
  candidate.bodyLength = 32767;

  // Blue 91 is 9 away from the 82 that passed, which is already too far.
  setOwnColour(candidate, 77, 99, 91);
  EXPECT_FALSE(isSuitableMate(sim, 300, 300, 310, 310));
  setOwnColour(candidate, 77, 99, 82);
  candidate.alive = 0;
  EXPECT_FALSE(isSuitableMate(sim, 300, 300, 310, 310));
}

TEST_F(ColourTests, RemainsAreNeitherFoodNorMateButStillKin) {
  placeSampleOrganism(sim, 300, 300);
  // Nothing is placed here: the cell only gets a colour and stays not alive.
  LifeCell& remains = cellAt(sim, 320, 320);
  setOwnColour(remains, 77, 99, 82);
  EXPECT_FALSE(isSuitableFood(sim, 300, 300, 320, 320));
  EXPECT_FALSE(isSuitableMate(sim, 300, 300, 320, 320));
  EXPECT_TRUE(isKin(sim, 300, 300, 320, 320));
  // Kinship compares the colours of the two cells, so it holds even when neither has a living
  // organism.
  setOwnColour(cellAt(sim, 321, 321), 77, 99, 82);
  EXPECT_TRUE(isKin(sim, 321, 321, 320, 320));

  remains.alive = 1;
  EXPECT_TRUE(isSuitableFood(sim, 300, 300, 320, 320));
  // Blue 84 is within 2 of the value that suits the searcher, enough for food, but red and green
  // are now too far off for kin.
  setOwnColour(remains, 0, 0, 84);
  EXPECT_TRUE(isSuitableFood(sim, 300, 300, 320, 320));
  EXPECT_FALSE(isKin(sim, 300, 300, 320, 320));
  setOwnColour(remains, 0, 0, 85);
  EXPECT_FALSE(isSuitableFood(sim, 300, 300, 320, 320));
}

TEST_F(ColourTests, AnOrganismIsKinToItselfAndItsOwnMateOnlyByItsPreference) {
  LifeCell& self = placeSampleOrganism(sim, 300, 300);
  EXPECT_TRUE(isKin(sim, 300, 300, 300, 300));
  EXPECT_TRUE(isSuitableMate(sim, 300, 300, 300, 300));
  // Only the mate preference moves. The organism's own colour is unchanged, so it remains its own
  // kin.
  self.mateColourBlue = 91;
  EXPECT_TRUE(isKin(sim, 300, 300, 300, 300));
  EXPECT_FALSE(isSuitableMate(sim, 300, 300, 300, 300));
}
}  // namespace
