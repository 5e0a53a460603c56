/*
 * Checks which repeats of a world position, one world width or height apart, fall inside the
 * visible window, and the signed shortest way between two coordinates on the wrapping world. Each
 * fixture test first sets zoom and pan, then collects the images for a position.
 */
#include "ui/torus_images.h"

#include "core/clock.h"
#include "core/random_source.h"
#include "core/world.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct TorusImages : testing::Test {
  ScriptedRandom random;
  ManualClock clock;
  Simulation sim{random, clock};
  // Keeps the order of the callbacks, so the comparisons also fix it: x varies fastest, row by
  // row.
  std::vector<std::pair<float, float>> imagesOf(float x, float y) {
    std::vector<std::pair<float, float>> images;
    forEachWindowImage(sim, x, y, [&](float ix, float iy) { images.emplace_back(ix, iy); });
    return images;
  }
  void window(float zoom, float panX = 0, float panY = 0) {
    sim.zoomFactor = zoom;
    sim.panX = panX;
    sim.panY = panY;
    computeActiveWindow(sim);
  }
};

using Images = std::vector<std::pair<float, float>>;

TEST_F(TorusImages, AtHalfZoomTheWorldIsSeenTiled) {
  window(0.5f);  // x from -350 to 1050, y from -300 to 900
  EXPECT_EQ(imagesOf(100, 100), (Images{{100, 100}, {800, 100}, {100, 700}, {800, 700}}));
  // For x, 600 - 700 = -100 is in view, but 600 + 700 = 1300 lies past 1050.
  EXPECT_EQ(imagesOf(600, 500), (Images{{-100, -100}, {600, -100}, {-100, 500}, {600, 500}}));
}

TEST_F(TorusImages, APannedWindowShowsTheFirstColumnsBeyondTheLast) {
  window(1, 70);  // x from 70 to 770
  EXPECT_EQ(imagesOf(5, 300), (Images{{705, 300}}));
  EXPECT_EQ(imagesOf(400, 300), (Images{{400, 300}}));
  // Both edges count as inside, so a position exactly on one appears twice per axis.
  EXPECT_EQ(imagesOf(70, 0), (Images{{70, 0}, {770, 0}, {70, 600}, {770, 600}}));
}

TEST_F(TorusImages, AWindowWithinTheWorldShowsAPositionOnlyWhereItIs) {
  window(1.5f);
  EXPECT_EQ(imagesOf(300, 100), (Images{{300, 100}}));
  EXPECT_TRUE(imagesOf(100, 300).empty());
}

TEST_F(TorusImages, TheSmallestZoomFarPannedKeepsToAFewImages) {
  window(0.1f, -30000, 30000);
  const Images images = imagesOf(699, 0);
  // Ten world heights hold eleven rows only when both edges fall on an image.
  EXPECT_EQ(images.size(), 10u * 11u);
  for (auto [x, y] : images) {
    EXPECT_GE(x, sim.viewMinX);
    EXPECT_LE(x, sim.viewMaxX);
    EXPECT_GE(y, sim.viewMinY);
    EXPECT_LE(y, sim.viewMaxY);
  }
}

TEST(ShortDisplacement, GoesTheShortWayRound) {
  EXPECT_EQ(shortDisplacement(3, 700), 3);
  // -695 + 700 = 5, shorter than going back 695.
  EXPECT_EQ(shortDisplacement(-695, 700), 5);
  EXPECT_EQ(shortDisplacement(698, 700), -2);
  EXPECT_EQ(shortDisplacement(-2.5, 600), -2.5);
}

}  // namespace
