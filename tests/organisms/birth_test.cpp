/*
 * Exercises the birth of an organism at one cell of a simulation, with scripted random draws so
 * that heading and target point are exact. A test prepares the cell, queues the draws, then calls
 * initNewborn or rebirthOrganism and reads the results back from the cell and the simulation's
 * live list and counters. Draws must be queued before the call that consumes them. The last two
 * tests set colours by hand and call computeDisplayColour without any birth.
 */
#include "organisms/birth.h"

#include "core/live_list_operations.h"
#include "core/world.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Holds for 0 to 127 only; 128 would carry into the high byte and leave the low byte 0.
char16_t codon(int value) { return char16_t(128 + value); }

// Red sits in the lowest byte. Each argument must lie in 0..255, or it spills into the next
// channel.
int32_t packed(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// The random source and clock are declared before sim because members initialise in declaration
// order and sim is built from both.
struct BirthFixture : ::testing::Test {
  ScriptedRandom random;
  ManualClock clock;
  Simulation& sim = freshSimulation(random, clock);
  float x = 300, y = 200;
  LifeCell& cell() { return cellAt(sim, x, y); }
};

TEST_F(BirthFixture, ABirthWithAnEmptyGenomeTakesTheStartingValues) {
  cell().food = 2.5;
  cell().age = 40;
  random.push(0.25f);  // heading a quarter turn: pi / 2
  initNewborn(sim, x, y);
  EXPECT_EQ(random.remaining(), 0u);

  const LifeCell& c = cell();
  EXPECT_TRUE(c.isAlive());
  EXPECT_EQ(c.heading, float(0.25 * 2 * 3.14159265358979));
  EXPECT_EQ(c.bodySize, 1);
  // The cosine of a float pi / 2 is not exactly 0, hence the tolerance.
  EXPECT_NEAR(c.targetX, x, 1e-4);
  EXPECT_EQ(c.targetY, y + 1);
  EXPECT_EQ(c.lifespan, 23);
  EXPECT_EQ(c.vitality, 1);
  EXPECT_EQ(c.food, 0);
  EXPECT_EQ(c.age, 0);
  EXPECT_EQ(c.genePos, 0);
  // This is packed(77, 147, 130), the starting colour 77, 99, 82 after brightening.
  EXPECT_EQ(c.displayColour, 8557389);
  EXPECT_EQ(c.foodColourBlue, 82);
  EXPECT_EQ(c.mateColourGreen, 99);
  // The entry is the position in hexadecimal: 300 is 12C and 200 is C8.
  EXPECT_EQ(sim.liveList.text(), "[12C,C8]");
  EXPECT_EQ(sim.plantCount, 1);
  EXPECT_EQ(sim.population, 1);
}

TEST_F(BirthFixture, FiveGenesAreExpressedAtBirth) {
  cell().genome = {codon(1), codon(1), codon(1), codon(1), codon(1), codon(1),
                   codon(1), codon(1), codon(1), codon(1), codon(1), codon(1)};
  random.push(0.0f);
  initNewborn(sim, x, y);
  // Each gene is operation 1 with operand 1, so five of them add 5 to the starting red; the read
  // position goes from 1 to 1 + 5 * 2 = 11.
  EXPECT_EQ(cell().colourRed, 77 + 5);
  EXPECT_EQ(cell().genePos, 11);
  EXPECT_EQ(cell().genome.size(), 12u);
}

TEST_F(BirthFixture, AWaitGeneAmongTheFirstFiveStopsTheRest) {
  cell().genome = {codon(20), codon(0), codon(1), codon(5)};
  random.push(0.0f);
  initNewborn(sim, x, y);
  // The wait is age + operand + 2, here 0 + 0 + 2.
  EXPECT_EQ(cell().geneWait, 2);
  EXPECT_EQ(cell().colourRed, 77);
}

TEST_F(BirthFixture, AMovingGenomeIsCountedAsAnAnimal) {
  cell().genome = {0x0A0A, 0x0303};
  random.push(0.5f);
  initNewborn(sim, x, y);
  EXPECT_EQ(cell().motility, 0.03f);
  EXPECT_EQ(sim.animalCount, 1);
  EXPECT_EQ(sim.plantCount, 0);
}

TEST_F(BirthFixture, ABodyGeneMovesTheTargetPointAlongTheHeading) {
  // The trailing zero makes seven codons, so the third gene at position 5 still passes the 7 - 2
  // limit.
  cell().genome = {codon(32), 0, codon(32), 0, codon(32), 0, 0};
  random.push(0.0f);  // heading 0: along x
  initNewborn(sim, x, y);
  EXPECT_EQ(cell().bodySize, 3);
  EXPECT_EQ(cell().targetX, x + 3);
  EXPECT_EQ(cell().targetY, y);
}

TEST_F(BirthFixture, ABirthInAListedCellListsAndCountsNothingMore) {
  random.push({0.1f, 0.2f});
  initNewborn(sim, x, y);
  initNewborn(sim, x, y);
  EXPECT_EQ(sim.liveList.size(), 1);
  EXPECT_EQ(sim.population, 1);
  EXPECT_EQ(sim.plantCount, 1);
}

TEST_F(BirthFixture, RebirthKeepsStoresAndHeadingButPlacesTheTargetByTheNewDraw) {
  random.push(0.0f);
  initNewborn(sim, x, y);
  cell().food = 2.5;
  cell().nutrientRed = 0.1;
  cell().nutrientGreen = 0.2;
  cell().nutrientBlue = 0.3;
  cell().age = 9;
  // The quarter turn places the target at y + 1, while the stored heading stays at the 0 of the
  // first birth.
  random.push(0.25f);
  rebirthOrganism(sim, x, y);
  EXPECT_EQ(random.remaining(), 0u);
  EXPECT_EQ(cell().food, 2.5);
  EXPECT_EQ(cell().nutrientRed, 0.1);
  EXPECT_EQ(cell().nutrientGreen, 0.2);
  EXPECT_EQ(cell().nutrientBlue, 0.3);
  EXPECT_EQ(cell().heading, 0);
  EXPECT_EQ(cell().age, 0);
  EXPECT_EQ(cell().targetY, y + 1);
}

TEST_F(BirthFixture, DisplayColourBrightensByTheShapeOfTheTriple) {
  struct Case { int r, g, b; int32_t colour; };
  // A single largest channel gains 64, the two larger ones gain 48 each, and three equal ones gain
  // 32 each. Results are limited to 0..255, but 32767 + 32 wraps to a negative 16-bit value first
  // and so ends at 0.
  const Case cases[] = {
      {77, 99, 82, packed(77, 147, 130)}, {50, 50, 50, packed(82, 82, 82)},
      {40, 40, 90, packed(40, 40, 154)},  {90, 40, 40, packed(154, 40, 40)},
      {40, 90, 40, packed(40, 154, 40)},  {20, 10, 30, packed(68, 10, 78)},
      {30, 20, 10, packed(78, 68, 10)},   {250, 300, 0, packed(255, 255, 0)},
      {-32768, 5, 5, packed(0, 53, 53)},  {32767, 32767, 32767, packed(0, 0, 0)},
  };
  for (const Case& c : cases) {
    cell().colourRed = int16_t(c.r);
    cell().colourGreen = int16_t(c.g);
    cell().colourBlue = int16_t(c.b);
    EXPECT_EQ(computeDisplayColour(sim, x, y), c.colour) << c.r << "," << c.g << "," << c.b;
  }
}

TEST_F(BirthFixture, InvertSwitchesAreReadDirectlyPerChannel) {
  sim.rules.set(Rule::BreakRules, true);  // a filtered reading would take a draw
  cell().colourRed = 77;
  cell().colourGreen = 99;
  cell().colourBlue = 82;
  for (Rule rule : {Rule::InvertRed, Rule::InvertGreen, Rule::InvertBlue}) sim.rules.set(rule, true);
  EXPECT_EQ(computeDisplayColour(sim, x, y), packed(178, 108, 125));
  sim.rules.set(Rule::InvertGreen, false);
  EXPECT_EQ(computeDisplayColour(sim, x, y), packed(178, 147, 125));
  cell().colourRed = 400;  // blue is now the smallest: (448, 147, 82), then red and blue inverted
  // Inversion takes the size of 255 - value before the limit applies: 255 - 448 = -193 gives 193,
  // where limiting first would give 0.
  EXPECT_EQ(computeDisplayColour(sim, x, y), packed(193, 147, 173));
}
}  // namespace
