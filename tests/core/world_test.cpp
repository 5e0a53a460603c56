/*
 * Checks the geometry of the 700 by 600 world and the clearing of it: how a position picks a cell,
 * how zoom and pan set the active window, and how coordinates wrap into that window and back onto
 * the world. The fixture's zoom() stores zoom and pan and recomputes the window, after which a
 * test questions the window test or the wraps. The later tables put the window over or beyond the
 * world's edges, where stepping into the window and landing on the world give different results.
 */
#include "core/world.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct WorldFixture : testing::Test {
  // Members are initialised in the order declared, so random and clock must stay above sim, whose
  // initialiser passes both to freshSimulation.
  SeededRandom random{3};
  ManualClock clock;
  Simulation& sim = freshSimulation(random, clock);
  // Computing the window can also change the pan, so sim.panX need not equal the argument
  // afterwards.
  void zoom(float factor, float panX = 0, float panY = 0) {
    sim.zoomFactor = factor;
    sim.panX = panX;
    sim.panY = panY;
    computeActiveWindow(sim);
  }
};

TEST_F(WorldFixture, PositionsDesignateTheNearestCellTiesToEven) {
  cellAtIndex(sim, 2, 0).age = 2;
  cellAtIndex(sim, 4, 0).age = 4;
  cellAtIndex(sim, 0, 0).age = 10;
  // Halves go to the even neighbour: 2.5 picks column 2 and 3.5 picks column 4. Rounding halves up
  // would send 2.5 to column 3, whose age was not set to 2.
  EXPECT_EQ(cellAt(sim, 2.5f, 0).age, 2);
  EXPECT_EQ(cellAt(sim, 3.5f, 0).age, 4);
  EXPECT_EQ(cellAt(sim, -0.4f, 0).age, 10);
  // Both coordinates are ties that go to 0, so -0.5 does not wrap round to column 699.
  EXPECT_EQ(cellAt(sim, -0.5f, 0.5f).age, 10);
}

TEST_F(WorldFixture, CellAccessNeverLeavesTheGrid) {
  // 699.6 lies below the width but rounds to 700, one column too far. Infinity, NaN and values
  // beyond the range of int have no defined conversion to int, so they must be dealt with before
  // one.
  const float extremes[] = {-1e30f, -70000.f, -700.f, -0.6f, 699.6f, 1050.f, 1e30f, INFINITY, -INFINITY, NAN};
  for (float x : extremes)
    for (float y : extremes) {
      const int index = cellIndex(x, y);
      EXPECT_GE(index, 0);
      EXPECT_LT(index, kWorldCells);
    }
  EXPECT_EQ(worldColumn(700), 0);
  EXPECT_EQ(worldColumn(-1), 699);
  EXPECT_EQ(worldRow(600), 0);
}

TEST_F(WorldFixture, WrapAtZoomOneIsTheTorus) {
  zoom(1);
  EXPECT_FLOAT_EQ(wrapX(sim, -1), 699);
  EXPECT_FLOAT_EQ(wrapX(sim, 700), 0);
  EXPECT_FLOAT_EQ(wrapX(sim, 699.4f), 699.4f);
  // 699.6 is nearest to column 700, which is column 0 on the torus, so it becomes 699.6 - 700 =
  // -0.4, whereas 699.4 still belongs to column 699 and stays.
  EXPECT_NEAR(wrapX(sim, 699.6f), -0.4f, 1e-4);
  EXPECT_FLOAT_EQ(wrapY(sim, 600), 0);
}

TEST_F(WorldFixture, WrapIntoAZoomedWindowUsesTheWindowWidth) {
  zoom(1.5f);
  // The window is 700 / 1.5 = 466.67 wide around the centre 350, so it starts at 350 - 233.33. A
  // step is that width, not 700: 50 becomes 516.67 and 600 becomes 133.33.
  EXPECT_NEAR(sim.viewMinX, 116.6667f, 1e-3);
  EXPECT_NEAR(sim.viewMaxX, 583.3333f, 1e-3);
  EXPECT_NEAR(sim.viewWidth, 466.6667f, 1e-3);
  EXPECT_NEAR(wrapX(sim, 50), 516.6667f, 1e-3);
  EXPECT_NEAR(wrapX(sim, 600), 133.3333f, 1e-3);
}

TEST_F(WorldFixture, WrapEndsForAbsurdCoordinates) {
  zoom(50);
  // At zoom 50 the window is 14 wide, and in float 1e30 - 14 is still 1e30, so stepping by widths
  // until inside would never end.
  for (float v : {1e30f, -1e30f, 3e9f, INFINITY, NAN}) {
    const float w = wrapX(sim, v);
    EXPECT_TRUE(std::isfinite(w));
  }
}

TEST_F(WorldFixture, ActiveWindowAndPanLimit) {
  zoom(2);
  EXPECT_FLOAT_EQ(sim.viewMinX, 175);
  EXPECT_FLOAT_EQ(sim.viewMaxX, 525);
  EXPECT_FLOAT_EQ(sim.viewMinY, 150);
  EXPECT_FLOAT_EQ(sim.viewMaxY, 450);
  EXPECT_FLOAT_EQ(sim.viewWidth, 350);
  EXPECT_FLOAT_EQ(sim.viewHeight, 300);
  zoom(1.5f, 46.67f);
  EXPECT_NEAR(sim.viewMinX, 163.33f, 1e-2);
  EXPECT_NEAR(sim.viewMaxX, 630.0f, 1e-2);
  zoom(1, 5000);
  // A pan too far out is not cut to the limit at once: each computation here leaves 0.85 of it,
  // 5000 to 4250 and then 3612.5. Computing the window twice therefore differs from computing it
  // once.
  EXPECT_FLOAT_EQ(sim.panX, 4250);
  computeActiveWindow(sim);
  EXPECT_FLOAT_EQ(sim.panX, 3612.5f);
}

TEST_F(WorldFixture, InsideTheActiveWindowIncludesItsEdges) {
  zoom(1.5f);
  EXPECT_TRUE(insideActiveWindow(sim, 300, 100));
  EXPECT_TRUE(insideActiveWindow(sim, 300, 500));
  EXPECT_FALSE(insideActiveWindow(sim, 300, 99));
  EXPECT_FALSE(insideActiveWindow(sim, 300, 501));
}

TEST_F(WorldFixture, ClearWorldLaysGroundFoodAndEmptiesEverything) {
  LifeCell& cell = cellAtIndex(sim, 10, 10);
  cell.alive = 1;
  cell.genome = u"ab";
  addToLiveList(sim, 10, 10);
  sim.liveList.cursor = 5;
  ScriptedRandom draws;
  // One draw is scripted for each cell, and the check for none remaining shows that clearing takes
  // exactly that many.
  for (int i = 0; i < kWorldCells; ++i) draws.push(i == 0 ? 0.0f : (i == 1 ? 0.99999994f : 0.5f));
  sim.random = &draws;
  clearWorld(sim);
  EXPECT_EQ(draws.remaining(), 0u);
  EXPECT_DOUBLE_EQ(cellAtIndex(sim, 0, 0).food, 1.0 / 400);      // first draw: x 0, y 0
  EXPECT_NEAR(cellAtIndex(sim, 0, 1).food, 2.0 / 400, 1e-9);     // second draw: x 0, y 1
  // The food fits (1 + draw) / 400. The second draw is the largest float below 1; adding 1 to it
  // in float would round to 2 and give 0.005 itself, so this bound needs the sum in double.
  EXPECT_LT(cellAtIndex(sim, 0, 1).food, 0.005);
  for (const LifeCell& c : sim.world) {
    ASSERT_FALSE(c.isAlive());
    ASSERT_TRUE(c.genome.empty());
    ASSERT_EQ(c.nutrientRed, 0.0005);
    ASSERT_EQ(c.nutrientBlue, 0.0005);
  }
  EXPECT_EQ(sim.population, 0);
  EXPECT_TRUE(sim.liveList.empty());
  // Clearing empties the list but leaves its cursor where it stood.
  EXPECT_EQ(sim.liveList.cursor, 5);
}

// The window test compares the raw coordinates, bounds inclusive, wherever the window lies.
TEST_F(WorldFixture, BeyondTheWorldTheWindowTestComparesRawCoordinates) {
  const struct {
    float zoom, panX, panY, x, y;
    bool inside;
  } cases[] = {
      {1, 70, 0, 10, 300, false},      // x 70..770: column 10 is not shown again at 710
      {1, 70, 0, 70, 300, true},       // the edge belongs to the window
      {1, 70, 0, 699, 300, true},
      {2, 300, 0, 100, 300, false},    // x 475..825
      {2, 300, 0, 500, 300, true},
      {1, 0, -60, 300, 550, false},    // y -60..540
      {1, 0, -60, 300, 0, true},
      {0.5f, 0, 0, 0, 0, true},        // x -350..1050, y -300..900: the whole world
      {0.5f, 0, 0, 699, 599, true},
      {1, 0, 0, -0.4f, 10, false},     // within the world too the edges are exact
  };
  for (const auto& c : cases) {
    zoom(c.zoom, c.panX, c.panY);
    EXPECT_EQ(insideActiveWindow(sim, c.x, c.y), c.inside) << c.zoom << " " << c.panX << " " << c.panY << " (" << c.x
                                                           << ", " << c.y << ")";
  }
}

// The wraps take their steps as they stand, also where the result lies in the world: a value
// left of the window is stepped in by the window's width. Only a result beyond the world is then
// brought back onto it by whole world widths (or heights).
TEST_F(WorldFixture, WrapsStepIntoTheWindowThenComeBackOntoTheWorld) {
  // inWindow is the result of the step alone, wrapped the final one. At zoom 1.2 and pan 400, 345
  // lies left of the window and steps to 345 + 583.33 = 928.33, which is beyond the world and
  // comes back as 228.33; 30 steps to 613.33, which is on the world and stays.
  const struct {
    float zoom, panX, panY;
    bool alongY;
    float v, inWindow, wrapped;
  } cases[] = {
      {1, 70, 0, false, 10, 710, 10},                // x 70..770
      {1, 70, 0, false, 710, 710, 10},
      {1, 70, 0, false, -1, 699, 699},
      {1, 70, 0, false, 100, 100, 100},
      {1.5f, 140, 0, false, 50, 516.6667f, 516.6667f},  // x 256.67..723.33, width 466.67
      {1.5f, 140, 0, false, 10, 476.6667f, 476.6667f},
      {1.5f, 140, 0, false, 800, 566.6667f, 566.6667f},
      {1.5f, 140, 0, false, 710, 710, 10},
      {1.2f, 400, 0, false, 30, 613.3333f, 613.3333f},  // x 458.33..1041.67, width 583.33
      {1.2f, 400, 0, false, 345, 928.3333f, 228.3333f},
      {0.5f, 0, 0, false, -1, -1, 699},              // x -350..1050
      {0.5f, 0, 0, false, -340, -340, 360},
      {0.5f, 0, 0, false, 1100, 400, 400},
      {1, 0, -60, true, 550, -50, 550},               // y -60..540
      {1, 0, -60, true, -30, -30, 570},
      {1, 0, -60, true, 700, 100, 100},
  };
  for (const auto& c : cases) {
    zoom(c.zoom, c.panX, c.panY);
    const float inWindow = c.alongY ? wrapIntoWindowY(sim, c.v) : wrapIntoWindowX(sim, c.v);
    const float wrapped = c.alongY ? wrapY(sim, c.v) : wrapX(sim, c.v);
    EXPECT_NEAR(inWindow, c.inWindow, 1e-3) << c.zoom << " " << c.panX << " " << c.panY << " " << c.v;
    EXPECT_NEAR(wrapped, c.wrapped, 1e-3) << c.zoom << " " << c.panX << " " << c.panY << " " << c.v;
  }
}

TEST_F(WorldFixture, WrapsOfAWindowFarOffTheWorldEndOnTheWorld) {
  // A far pan kept from a small zoom at the largest: the window lies thousands of cells away.
  zoom(50, 20000, -20000);
  for (float v : {0.0f, 345.6f, -1e30f, 1e30f, 3e9f, INFINITY, -INFINITY, NAN}) {
    EXPECT_TRUE(insideWorld(wrapX(sim, v), wrapY(sim, v))) << v;
    // The step into the window may end far off the world, so it is asked just for a finite value.
    EXPECT_TRUE(std::isfinite(wrapIntoWindowX(sim, v))) << v;
  }
}

}  // namespace
