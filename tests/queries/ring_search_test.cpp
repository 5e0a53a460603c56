#include "queries/ring_search.h"

#include "support/organism_setup.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
SearchRequest plantsAndAnimals() {
  SearchRequest request;
  request.mayTakeAnimals = request.mayTakePlants = true;
  return request;
}

SearchRequest mateSearch() {
  SearchRequest request = plantsAndAnimals();
  request.mateTest = true;
  return request;
}

class Search : public testing::Test {
protected:
  Search() { sim.rules.set(Rule::BreakRules, false); }

  /// Searches from (x, y); on success returns the cell found as whole numbers.
  bool find(float x, float y, const SearchRequest& request, int& column, int& row) {
    if (!findOrganismNear(sim, x, y, request)) return false;
    column = int(nearest(x));
    row = int(nearest(y));
    return true;
  }

  /// Expects the search from (x, y) to find the organism in cell (column, row).
  void expectFinds(float x, float y, const SearchRequest& request, int column, int row) {
    int foundColumn = -1, foundRow = -1;
    EXPECT_TRUE(find(x, y, request, foundColumn, foundRow));
    EXPECT_EQ(foundColumn, column);
    EXPECT_EQ(foundRow, row);
  }

  ScriptedRandom random;
  ManualClock clock;
  Simulation& sim = freshSimulation(random, clock);
};

TEST_F(Search, BothKindsRefusedFailsAtOnceWithoutSwitchesOrClock) {
  UnreadableClock unreadable;
  sim.clock = &unreadable;
  sim.rules.set(Rule::BreakRules, true);  // a switch reading would take a draw
  placeSampleOrganism(sim, 300, 300);
  placeSampleOrganism(sim, 301, 301);
  SearchRequest request;
  request.mateTest = true;
  float x = 300, y = 300;
  EXPECT_FALSE(findOrganismNear(sim, x, y, request));
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 300);
  EXPECT_FALSE(sweepRing(sim, x, y, 1.5f, request));
  EXPECT_EQ(random.taken(), 0u);
}

TEST_F(Search, AnEmptyStartCellFailsUnlessTheSearchMayStartThere) {
  placeSampleOrganism(sim, 301, 301);
  int column, row;
  EXPECT_FALSE(find(300, 300, plantsAndAnimals(), column, row));
  SearchRequest fromEmpty = plantsAndAnimals();
  fromEmpty.startFromEmpty = true;
  expectFinds(300, 300, fromEmpty, 301, 301);
}

TEST_F(Search, ReachFromAnEmptyCellIsSevenFurther) {
  placeSampleOrganism(sim, 306, 305);  // about 7.8 cells away, past the near limit of size 0
  SearchRequest fromEmpty = plantsAndAnimals();
  fromEmpty.startFromEmpty = true;
  expectFinds(300, 300, fromEmpty, 306, 305);
}

TEST_F(Search, NeverTakesTheSearcherNorAnythingInItsRowOrColumn) {
  LifeCell& searcher = placeSampleOrganism(sim, 300, 300);
  searcher.bodySize = 6;
  for (int d = -8; d <= 8; ++d) {
    if (d == 0) continue;
    placeSampleOrganism(sim, 300.0f + d, 300);
    placeSampleOrganism(sim, 300, 300.0f + d);
  }
  int column, row;
  EXPECT_FALSE(find(300, 300, plantsAndAnimals(), column, row));

  placeSampleOrganism(sim, 296, 303);
  expectFinds(300, 300, plantsAndAnimals(), 296, 303);
}

TEST_F(Search, TakesTheFirstFindOnTheNearestRingEvenBehindTheSearcher) {
  LifeCell& searcher = placeSampleOrganism(sim, 300, 300);
  searcher.bodySize = 5;  // rings of radius 3.5, 4.5 and 5.5
  searcher.heading = float(std::atan2(3.0, 4.0));
  placeSampleOrganism(sim, 304, 303);  // straight ahead, 5 away
  placeSampleOrganism(sim, 297, 298);  // behind, 3.6 away
  expectFinds(300, 300, plantsAndAnimals(), 297, 298);
}

TEST_F(Search, ReturnsTheWrappedCandidatePositionAcrossTheWindowEdge) {
  sim.zoomFactor = 1;
  computeActiveWindow(sim);
  placeSampleOrganism(sim, 0, 0);
  placeSampleOrganism(sim, 699, 599);
  float x = 0, y = 0;
  ASSERT_TRUE(findOrganismNear(sim, x, y, plantsAndAnimals()));
  EXPECT_EQ(worldColumn(x), 699);
  EXPECT_EQ(worldRow(y), 599);
  EXPECT_GE(x, 0);  // wrapped onto the torus, not -1
}

TEST_F(Search, KindsAndPreyColoursDecide) {
  placeSampleOrganism(sim, 300, 300);
  LifeCell& animal = placeSampleOrganism(sim, 301, 301, 0.5f);
  LifeCell& plant = placeSampleOrganism(sim, 299, 299);
  SearchRequest animals;
  animals.mayTakeAnimals = true;
  expectFinds(300, 300, animals, 301, 301);
  SearchRequest plants;
  plants.mayTakePlants = true;
  expectFinds(300, 300, plants, 299, 299);

  setOwnColour(animal, 0, 0, 0);  // no channel near the searcher's food colour
  plant.motility = 0.5f;
  SearchRequest prey = animals;
  prey.preyTest = true;
  expectFinds(300, 300, prey, 299, 299);
}

/// A searcher heading along +x with an unsuitable mate on each diagonal next to it.
class UnsuitableMates : public Search {
protected:
  UnsuitableMates() {
    placeSampleOrganism(sim, 300, 300).heading = 0;
    for (int dx : {-1, 1})
      for (int dy : {-1, 1}) setOwnColour(placeSampleOrganism(sim, 300.0f + dx, 300.0f + dy), 0, 0, 0);
  }
  void expectSweepTakes(int column, int row) {
    float cx = 300, cy = 300;
    EXPECT_TRUE(sweepRing(sim, cx, cy, 1.5f, mateSearch()));
    EXPECT_EQ(nearest(cx), column);
    EXPECT_EQ(nearest(cy), row);
  }
};

TEST_F(UnsuitableMates, AFullRingYieldsTheCandidateAtTheBack) { expectSweepTakes(299, 299); }

TEST_F(UnsuitableMates, ARingOutOfTimeTakesTheCandidateInHand) {
  ScriptedClock pastMidnight{86399.5f, 0.25f};
  sim.clock = &pastMidnight;
  expectSweepTakes(301, 301);  // the first one ahead

  // A series of rings that starts just before midnight ends at its first test.
  ScriptedClock series{86399.5f, 0.25f};
  sim.clock = &series;
  float x = 300, y = 300;
  EXPECT_FALSE(findOrganismNear(sim, x, y, plantsAndAnimals()));
  EXPECT_EQ(series.reads, 2);
}

TEST_F(Search, ARingInsideAWindowNarrowerThanACellEnds) {
  // Every candidate wraps into the one cell of the window, the centre's own row and column.
  sim.zoomFactor = 1000;
  computeActiveWindow(sim);
  placeSampleOrganism(sim, 350, 300);
  float cx = 350, cy = 300;
  EXPECT_FALSE(sweepRing(sim, cx, cy, 3, plantsAndAnimals()));
  EXPECT_EQ(cx, 350);
  random.push(0.9f);  // the far search draw
  float x = 350, y = 300;
  EXPECT_FALSE(findOrganismNear(sim, x, y, mateSearch()));
  EXPECT_EQ(random.remaining(), 0u);
}

class FarSearch : public Search {
protected:
  FarSearch() {
    placeSampleOrganism(sim, 300, 300);
    placeSampleOrganism(sim, 309, 309);  // about 12.7 away: only a far ring reaches it
  }
  bool findsTheFarMate() {
    int column, row;
    return find(300, 300, mateSearch(), column, row) && column == 309 && row == 309;
  }
};

TEST_F(FarSearch, PollenCarriesAPlantsSearchFarWhenTheDrawPasses) {
  random.push(0.31f);
  EXPECT_TRUE(findsTheFarMate());
  random.push(0.29f);
  EXPECT_FALSE(findsTheFarMate());
  EXPECT_EQ(random.remaining(), 0u);
}

TEST_F(FarSearch, WithoutPollenThereIsNoDrawAndNoFarSearch) {
  sim.rules.set(Rule::AllowPollen, false);
  EXPECT_FALSE(findsTheFarMate());
  EXPECT_EQ(random.taken(), 0u);
}

TEST_F(FarSearch, OnlyAMateSearchGoesFar) {
  int column, row;
  EXPECT_FALSE(find(300, 300, plantsAndAnimals(), column, row));
  EXPECT_EQ(random.taken(), 0u);
}

TEST_F(FarSearch, AnimalsGoFarBySporesOnly) {
  cellAt(sim, 300, 300).motility = 1;
  EXPECT_FALSE(findsTheFarMate());  // spores are off at start
  EXPECT_EQ(random.taken(), 0u);
  sim.rules.set(Rule::AllowSpores, true);
  random.push(0.5f);
  EXPECT_TRUE(findsTheFarMate());
}

TEST_F(FarSearch, TheSwitchIsReadThroughTheFilterBeforeTheDraw) {
  sim.rules.set(Rule::BreakRules, true);
  random.push({0.5f, 0.31f});  // filter keeps "on", then the far draw passes
  EXPECT_TRUE(findsTheFarMate());
  random.push(0.005f);  // the filter breaks the rule: no far draw
  EXPECT_FALSE(findsTheFarMate());
  EXPECT_EQ(random.remaining(), 0u);
}

TEST_F(FarSearch, ANearFindKeepsTheSearchNear) {
  placeSampleOrganism(sim, 301, 301);
  random.push(0.9f);
  expectFinds(300, 300, mateSearch(), 301, 301);
}
}  // namespace
