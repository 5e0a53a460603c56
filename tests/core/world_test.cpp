#include "core/world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct WorldFixture : testing::Test {
  SeededRandom random{3};
  ManualClock clock;
  Simulation sim{random, clock};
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
  EXPECT_EQ(cellAt(sim, 2.5f, 0).age, 2);
  EXPECT_EQ(cellAt(sim, 3.5f, 0).age, 4);
  EXPECT_EQ(cellAt(sim, -0.4f, 0).age, 10);
  EXPECT_EQ(cellAt(sim, -0.5f, 0.5f).age, 10);
}

TEST_F(WorldFixture, CellAccessNeverLeavesTheGrid) {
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
  EXPECT_NEAR(wrapX(sim, 699.6f), -0.4f, 1e-4);
  EXPECT_FLOAT_EQ(wrapY(sim, 600), 0);
}

TEST_F(WorldFixture, WrapIntoAZoomedWindowUsesTheWindowWidth) {
  zoom(1.5f);
  EXPECT_NEAR(sim.viewMinX, 116.6667f, 1e-3);
  EXPECT_NEAR(sim.viewMaxX, 583.3333f, 1e-3);
  EXPECT_NEAR(sim.viewWidth, 466.6667f, 1e-3);
  EXPECT_NEAR(wrapX(sim, 50), 516.6667f, 1e-3);
  EXPECT_NEAR(wrapX(sim, 600), 133.3333f, 1e-3);
}

TEST_F(WorldFixture, WrapEndsForAbsurdCoordinates) {
  zoom(50);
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
  for (int i = 0; i < kWorldCells; ++i) draws.push(i == 0 ? 0.0f : (i == 1 ? 0.99999994f : 0.5f));
  sim.random = &draws;
  clearWorld(sim);
  EXPECT_EQ(draws.remaining(), 0u);
  EXPECT_DOUBLE_EQ(cellAtIndex(sim, 0, 0).food, 1.0 / 400);      // first draw: x 0, y 0
  EXPECT_NEAR(cellAtIndex(sim, 0, 1).food, 2.0 / 400, 1e-9);     // second draw: x 0, y 1
  EXPECT_LT(cellAtIndex(sim, 0, 1).food, 0.005);
  for (const LifeCell& c : sim.world) {
    ASSERT_FALSE(c.isAlive());
    ASSERT_TRUE(c.genome.empty());
    ASSERT_EQ(c.nutrientRed, 0.0005);
    ASSERT_EQ(c.nutrientBlue, 0.0005);
  }
  EXPECT_EQ(sim.population, 0);
  EXPECT_TRUE(sim.liveList.empty());
  EXPECT_EQ(sim.liveList.cursor, 5);
}

TEST_F(WorldFixture, BeyondTheWorldAPositionIsInsideWhereItsImageIs) {
  zoom(1, 70);  // x 70..770: columns 0..69 show again at 700..769
  EXPECT_TRUE(windowExtendsBeyondWorld(sim));
  EXPECT_TRUE(insideActiveWindow(sim, 30, 300));
  EXPECT_TRUE(insideActiveWindow(sim, 730, 300));
  EXPECT_TRUE(insideActiveWindow(sim, 70, 300));
  zoom(2, 300);  // x 475..825: columns 0..125 show at 700..825
  EXPECT_TRUE(insideActiveWindow(sim, 100, 300));
  EXPECT_FALSE(insideActiveWindow(sim, 400, 300));
  EXPECT_TRUE(insideActiveWindow(sim, 500, 300));
  zoom(0.5f);  // the window holds the whole world twice over
  EXPECT_TRUE(insideActiveWindow(sim, 0, 0));
  EXPECT_TRUE(insideActiveWindow(sim, -340, 890));
  zoom(1);
  EXPECT_FALSE(windowExtendsBeyondWorld(sim));
  EXPECT_FALSE(insideActiveWindow(sim, -0.4f, 10));  // within the world the edges are exact
}

TEST_F(WorldFixture, BeyondTheWorldWrapsKeepEachCellWhereTheWindowShowsIt) {
  zoom(1.2f, 400);  // x from 458.33 to 1041.67: columns 0..341 show at 700..1041, 342..458 not at all
  ASSERT_TRUE(windowExtendsBeyondWorld(sim));
  EXPECT_EQ(wrapX(sim, 30), 30);     // shown at 730: the same cell, not a window's width away
  EXPECT_EQ(wrapX(sim, 731.5f), 31.5f);
  EXPECT_EQ(wrapX(sim, -669), 31);
  EXPECT_EQ(wrapX(sim, 600), 600);
  // A column the window does not show comes in across the window's far edge, as at any zoom.
  const float unseen = wrapX(sim, 345);
  EXPECT_TRUE(insideWorld(unseen, 0));
  EXPECT_TRUE(insideActiveWindow(sim, unseen, 300));
  EXPECT_NEAR(unseen, 345 + 700 - sim.viewWidth, 1e-3);
  zoom(0.7f, 0, -200);  // every cell shows somewhere; each stays where it is
  for (float v : {0.0f, 123.4f, 599.0f}) EXPECT_EQ(wrapY(sim, v), v);
  EXPECT_EQ(wrapY(sim, -1), 599);
}

}  // namespace
