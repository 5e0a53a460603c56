/*
 * Checks the chain from choosing cells to filling or clearing them. cellsWithin turns a centre and
 * radius into world indices, which placeCopies, spreadCopies and removeOrganisms then act on. Each
 * test looks at both the cells and the live list, since the two must agree after every change. The
 * randomness comes from a seeded source, except where a test scripts the exact draws.
 */
#include "organisms/put_down.h"

#include "core/lineage.h"
#include "core/world.h"
#include "organisms/birth.h"
#include "support/organism_setup.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Cells are stored row by row, so column 1 of row 2 is 2 * kWorldWidth + 1.
int indexOf(int column, int row) { return row * kWorldWidth + column; }

struct PutDown : testing::Test {
  // Members are initialised in declaration order, so random and clock must stay above sim, whose
  // initialiser uses them.
  SeededRandom random{7};
  ManualClock clock{1000};
  Simulation& sim = freshSimulation(random, clock);
  LifeCell seed;
  // Two genes that grow the body, and two units after them that birth does not reach.
  void SetUp() override { seed.genome = u"\xA0A0\x8305\xA0A0\x8305" u"AB"; }
};

TEST_F(PutDown, CellsWithinARadiusWrapAroundTheTorus) {
  EXPECT_EQ(cellsWithin(10, 10, 0), std::vector<int>{indexOf(10, 10)});
  const std::vector<int> corner = cellsWithin(0, 0, 1);
  // Column -1 wraps to 699 and row -1 to 599. The comparison uses sets so that the order of the
  // cells does not matter.
  const std::set<int> expected = {indexOf(0, 0), indexOf(1, 0), indexOf(699, 0), indexOf(0, 1), indexOf(0, 599)};
  EXPECT_EQ(std::set<int>(corner.begin(), corner.end()), expected);
  EXPECT_EQ(cellsWithin(5, 5, 2.5).size(), 21u);  // the 5 x 5 square without its corners
  // A negative radius acts like 0 and leaves the centre cell alone.
  EXPECT_EQ(cellsWithin(5, 5, -3).size(), 1u);
  EXPECT_EQ(cellsWithin(5, 5, 1e9), cellsWithin(5, 5, kLargestPlacingRadius));
}

TEST_F(PutDown, CopiesGoOnlyOnEmptyCellsAndEachIsAPutDown) {
  LifeCell& taken = placeSampleOrganism(sim, 100, 100);
  taken.genome = u"kept";
  const std::vector<int> disc = cellsWithin(100, 100, 1);
  EXPECT_EQ(placeCopies(sim, seed, disc, 50, 0), 4);  // five cells, one taken
  EXPECT_EQ(taken.genome, u"kept");
  for (int index : disc) {
    const LifeCell& c = sim.world[std::size_t(index)];
    EXPECT_TRUE(c.isAlive());
    // The organism that was here first keeps its own genome, so the checks for a fresh copy do not
    // apply to it.
    if (index == indexOf(100, 100)) continue;
    EXPECT_EQ(c.genome, seed.genome);
    EXPECT_EQ(c.bodySize, 2);
    EXPECT_GE(c.food, 0);
    EXPECT_LT(c.food, 0.3);
  }
  EXPECT_EQ(sim.liveList.size(), 5);
}

TEST_F(PutDown, ACountBelowTheEmptyCellsChoosesAmongThem) {
  // Radius 6 covers 113 cells, far more than the ten copies asked for, so a choice has to be made.
  const std::vector<int> disc = cellsWithin(300, 300, 6);
  EXPECT_EQ(placeCopies(sim, seed, disc, 10, 0), 10);
  int alive = 0;
  for (int index : disc) alive += sim.world[std::size_t(index)].isAlive();
  EXPECT_EQ(alive, 10);
  EXPECT_EQ(sim.liveList.size(), 10);
  EXPECT_EQ(placeCopies(sim, seed, disc, -4, 0), 0);
}

TEST_F(PutDown, SpreadingPutsACopyWhereTheDrawFallsBelowTheDensity) {
  ScriptedRandom scripted;
  resetSimulation(sim, scripted, clock);
  const std::vector<int> cells = {indexOf(20, 20), indexOf(21, 20), indexOf(22, 20)};
  placeSampleOrganism(sim, 22, 20);
  // 0.6 misses a density of 0.5, 0.2 hits it (then birth's heading and four stores); the taken
  // cell takes no draw.
  scripted.push({0.6f, 0.2f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f});
  EXPECT_EQ(spreadCopies(sim, seed, cells, 0.5, 0), 1);
  EXPECT_EQ(scripted.remaining(), 0u);
  EXPECT_FALSE(cellAtIndex(sim, 20, 20).isAlive());
  EXPECT_EQ(cellAtIndex(sim, 21, 20).genome, seed.genome);
}

TEST_F(PutDown, RemovingKillsEveryOrganismOnTheCellsAndNoOther) {
  placeSampleOrganism(sim, 50, 50);
  placeSampleOrganism(sim, 51, 50, 0.5f);
  placeSampleOrganism(sim, 53, 50);
  // Radius 1.5 takes in column 51, one cell away, but not column 53, three away.
  EXPECT_EQ(removeOrganisms(sim, cellsWithin(50, 50, 1.5)), 2);
  EXPECT_FALSE(cellAtIndex(sim, 50, 50).isAlive());
  EXPECT_FALSE(cellAtIndex(sim, 51, 50).isAlive());
  EXPECT_TRUE(cellAtIndex(sim, 53, 50).isAlive());
  EXPECT_EQ(sim.liveList.size(), 1);
}

}  // namespace
