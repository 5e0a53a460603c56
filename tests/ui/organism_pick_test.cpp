#include "ui/organism_pick.h"

#include "window_fixture.h"

#include <gtest/gtest.h>

namespace {
struct Pick : testing::Test {
  ScriptedRandom random;
  ManualClock clock;
  Simulation sim{random, clock};
  /// Zoom 1, two pixels per cell: cell (x, y) is drawn at pixel (2x, 2y).
  const ViewScale scale{2, 2};
  void SetUp() override {
    sim.zoomFactor = 1;
    computeActiveWindow(sim);
  }
  std::optional<CellPosition> at(double px, double py) { return organismAtPixel(sim, scale, px, py); }
};

TEST_F(Pick, FindsTheOrganismAnywhereOnItsStroke) {
  // A stroke 4 pixels wide from its target point (110, 100) to its cell (100, 100): pixels 200..220.
  placeDrawnOrganism(sim, 100, 100, 4, 0, 0xFF, 110, 100);
  const CellPosition expected{100, 100};
  struct Case { double x, y; bool found; };
  const Case cases[] = {
      {200, 200, true},   // its cell
      {210, 200, true},   // the middle of the stroke, well away from the cell
      {220, 200, true},   // the target point
      {210, 205, true},   // beside the stroke, within reach of its edge (2 + 4 pixels)
      {210, 207, false},  // further off
      {228, 200, false},  // beyond the target point's end
      {190, 190, false},
  };
  for (const Case& c : cases) {
    const auto found = at(c.x, c.y);
    EXPECT_EQ(found.has_value(), c.found) << c.x << ", " << c.y;
    if (found && c.found) {
      EXPECT_EQ(*found, expected);
    }
  }
}

TEST_F(Pick, TheNearestStrokeWinsAndOnTopOfEachOtherTheLastDrawn) {
  placeDrawnOrganism(sim, 100, 100, 1);
  placeDrawnOrganism(sim, 104, 100, 1);
  EXPECT_EQ(*at(201, 200), (CellPosition{100, 100}));
  EXPECT_EQ(*at(207, 200), (CellPosition{104, 100}));
  // A long stroke across the first organism's cell, listed after it: drawn over it.
  placeDrawnOrganism(sim, 100, 104, 1, 0, 0xFF, 100, 96);
  EXPECT_EQ(*at(200, 200), (CellPosition{100, 104}));
}

TEST_F(Pick, DeadOrganismsAndThoseOutsideTheWindowAreNotFound) {
  placeDrawnOrganism(sim, 100, 100, 1);
  cellAt(sim, 100, 100).alive = 0;
  refreshSketch(sim, 100, 100);  // listed still, as the view sees it: dead
  EXPECT_FALSE(at(200, 200));
  sim.zoomFactor = 2;  // the window now starts at column 175
  computeActiveWindow(sim);
  placeDrawnOrganism(sim, 50, 50, 1);
  EXPECT_FALSE(organismAtPixel(sim, scale, (50 - sim.viewMinX) * 2, (50 - sim.viewMinY) * 2));
}

}  // namespace
