#include "reproduction/placement.h"

#include "core/world.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr int32_t kParentColour = 12345;
constexpr int32_t kGroundColour = 0;

// A parent at (300, 300) heading along +x with body size 1 and length 0: near limit 4, far 6.
class Placement : public ::testing::Test {
protected:
  ScriptedRandom random;
  ManualClock clock;
  Simulation& sim = freshSimulation(random, clock);

  LifeCell& parentAt(float x, float y, float heading = 0) {
    LifeCell& parent = cellAt(sim, x, y);
    parent.alive = 1;
    parent.heading = heading;
    parent.bodySize = 1;
    parent.bodyLength = 0;
    parent.displayColour = kParentColour;
    return parent;
  }
  void occupy(float x, float y) { cellAt(sim, x, y).alive = 1; }
  void paintParentColour(float x, float y) { cellAt(sim, x, y).displayColour = kParentColour; }
};

TEST_F(Placement, TakesTheFirstFreeCellOfAnotherColour) {
  parentAt(300, 300);
  float x = 300, y = 300;
  ASSERT_TRUE(placeOffspring(sim, x, y));
  EXPECT_EQ(x, 301.f);
  EXPECT_EQ(y, 300.f);
  EXPECT_EQ(random.taken(), 0u);
}

TEST_F(Placement, FreeCellsOfTheParentsColourArePassedOverOnlyNearby) {
  // The candidate at distance k is judged against k + 1: with near limit 4, a cell of the
  // parent's colour is passed over at distances 1 to 3 and accepted at 4.
  const struct { int parentColouredCells; float expectedX; } cases[] = {
      {1, 302}, {2, 303}, {3, 304}, {4, 304}, {6, 304}};
  for (const auto& c : cases) {
    for (int k = 1; k <= 10; ++k) cellAt(sim, 300.f + k, 300) = LifeCell{};
    parentAt(300, 300);
    for (int k = 1; k <= c.parentColouredCells; ++k) paintParentColour(300.f + k, 300);
    float x = 300, y = 300;
    ASSERT_TRUE(placeOffspring(sim, x, y)) << c.parentColouredCells;
    EXPECT_EQ(x, c.expectedX) << c.parentColouredCells;
    EXPECT_EQ(cellAt(sim, x, y).displayColour == kParentColour, c.parentColouredCells >= 4);
  }
}

TEST_F(Placement, OccupiedCellsArePassedOverUpToTheFarLimit) {
  parentAt(300, 300);
  for (int k = 1; k <= 5; ++k) occupy(300.f + k, 300);
  paintParentColour(306, 300);  // beyond the near limit the colour no longer matters
  float x = 300, y = 300;
  ASSERT_TRUE(placeOffspring(sim, x, y));
  EXPECT_EQ(x, 306.f);
}

TEST_F(Placement, AFullyOccupiedRayLeavesThePositionUntouched) {
  parentAt(300, 300);
  for (int k = 1; k <= 6; ++k) occupy(300.f + k, 300);
  float x = 300, y = 300;
  EXPECT_FALSE(placeOffspring(sim, x, y));
  EXPECT_EQ(x, 300.f);
  EXPECT_EQ(y, 300.f);
}

TEST_F(Placement, LargerBodiesLookFurther) {
  LifeCell& parent = parentAt(300, 300);
  parent.bodySize = 2;
  parent.bodyLength = 3;  // near limit 8, far limit 11
  for (int k = 1; k <= 6; ++k) paintParentColour(300.f + k, 300);
  for (int k = 7; k <= 9; ++k) occupy(300.f + k, 300);
  float x = 300, y = 300;
  ASSERT_TRUE(placeOffspring(sim, x, y));
  EXPECT_EQ(x, 310.f);
}

TEST_F(Placement, TheWalkWrapsAcrossTheEdgesOfTheWorld) {
  sim.zoomFactor = 1;
  computeActiveWindow(sim);
  parentAt(699, 100);
  float x = 699, y = 100;
  ASSERT_TRUE(placeOffspring(sim, x, y));
  EXPECT_EQ(x, 0.f);

  parentAt(0, 0, float(-3.14159265358979 / 2));  // heading towards -y
  x = 0;
  y = 0;
  ASSERT_TRUE(placeOffspring(sim, x, y));
  EXPECT_EQ(std::nearbyint(x), 0.f);
  EXPECT_EQ(y, 599.f);
}

TEST_F(Placement, TheWalkWrapsInsideTheActiveWindow) {
  // At zoom 1.5 the window spans x 116.67 to 583.33: a step past its right edge re-enters at
  // its left.
  parentAt(583, 300);
  float x = 583, y = 300;
  ASSERT_TRUE(placeOffspring(sim, x, y));
  EXPECT_EQ(x, float(584.0f - sim.viewWidth));
}

TEST_F(Placement, ReturnsTheUnroundedPosition) {
  const float heading = 0.5f;
  parentAt(300, 300, heading);
  float x = 300, y = 300;
  ASSERT_TRUE(placeOffspring(sim, x, y));
  EXPECT_EQ(x, float(300 + std::cos(double(heading))));
  EXPECT_EQ(y, float(300 + std::sin(double(heading))));
}
}  // namespace
