#include "ui/zoom.h"

#include "core/clock.h"
#include "core/random_source.h"
#include "core/repaint.h"
#include "core/scheduler.h"
#include "core/world.h"
#include "organisms/birth.h"
#include "ui/torus_images.h"
#include "ui/virtual_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(ZoomCommand, AsksOnlyAtExactlyOne) {
  EXPECT_TRUE(zoomCommandAsks(1));
  EXPECT_FALSE(zoomCommandAsks(1.5f));
  EXPECT_FALSE(zoomCommandAsks(0.9999999f));
  EXPECT_FALSE(zoomCommandAsks(20));
}

TEST(ZoomCommand, TypedFactorIsTakenOnlyFromOneToTwenty) {
  struct Case {
    const char* typed;
    float factor;
  };
  const Case cases[] = {{"2", 2},       {"20", 20},   {"20.5", 1},         {"25", 1},   {"0.5", 1},
                        {"letters", 1}, {"", 1},      {"1", 1},            {"1.25x", 1.25f},
                        {"-3", 1},      {"1E999", 1}, {"1E300", 1},        {" 1 2", 12}, {"&H10", 16},
                        {"20.0000001", 20}};
  for (const Case& c : cases) EXPECT_EQ(typedZoomFactor(c.typed), c.factor) << '"' << c.typed << '"';
}

TEST(ZoomCommand, DialogTexts) {
  EXPECT_EQ(kZoomDialogTitle, "Set Zoom Factor");
  EXPECT_EQ(kZoomDialogDefault, "2");
  EXPECT_NE(kZoomDialogPrompt.find("until you zoom back out.\r\n\r\nPlease enter the desired zoom factor, in the "
                                   "range of 1 to 20"),
            std::string_view::npos);
  EXPECT_TRUE(kZoomDialogPrompt.starts_with("You may choose to zoom in on the center, but note that life-forms "
                                            "outside of the area displayed will be suspended in time"));
}

TEST(ZoomItem, CaptionAndCheckedStateFollowTheFactor) {
  EXPECT_EQ(zoomItemCaption(1), "Zoom In (normal = 1)");
  EXPECT_FALSE(zoomItemChecked(1));
  EXPECT_EQ(zoomItemCaption(1.5f), "Zoom Factor = 1.5");
  EXPECT_EQ(zoomItemCaption(2), "Zoom Factor = 2");
  EXPECT_EQ(zoomItemCaption(float(1.5 * 1.01 + 0.1)), "Zoom Factor = 1.615");
  EXPECT_EQ(zoomItemCaption(float((1 - 0.1) / 1.01)), "Zoom Factor = 0.8910891");
  EXPECT_EQ(zoomItemCaption(50), "Zoom Factor = 50");
  EXPECT_TRUE(zoomItemChecked(0.1f));
}

struct ZoomKeys : testing::Test {
  ScriptedRandom random;
  ManualClock clock;
  Simulation sim{random, clock};
  void zoomTo(float factor) {
    sim.zoomFactor = factor;
    computeActiveWindow(sim);
  }
  // A key as the world view handles it: the key itself, then the re-layout's active window.
  void press(int key) {
    applyZoomKey(sim, key);
    computeActiveWindow(sim);
  }
};

TEST_F(ZoomKeys, EachPanKeyStepsATenthOfTheWindow) {
  using namespace VirtualKey;
  struct Case {
    int key;
    int stepsX, stepsY;
  };
  const Case cases[] = {{Left, -1, 0},        {Numpad0 + 4, -1, 0}, {Right, 1, 0},        {Numpad0 + 6, 1, 0},
                        {Up, 0, -1},          {Numpad0 + 8, 0, -1}, {Down, 0, 1},         {Numpad0 + 2, 0, 1},
                        {Numpad0 + 1, -1, 1}, {Numpad0 + 3, 1, 1},  {Numpad0 + 7, -1, -1}, {Numpad0 + 9, 1, -1}};
  for (const Case& c : cases) {
    sim.panX = sim.panY = 0;
    zoomTo(1.5f);
    applyZoomKey(sim, c.key);
    EXPECT_FLOAT_EQ(sim.panX, c.stepsX * 46.666668f) << c.key;
    EXPECT_FLOAT_EQ(sim.panY, c.stepsY * 40.0f) << c.key;
    EXPECT_EQ(sim.zoomFactor, 1.5f);
  }
}

TEST_F(ZoomKeys, TwoStepsRightAtTheStartZoomMoveTheWindow) {
  zoomTo(1.5f);
  press(VirtualKey::Right);
  EXPECT_NEAR(sim.viewMinX, 163.33, 0.01);
  EXPECT_NEAR(sim.viewMaxX, 630, 0.01);
  press(VirtualKey::Right);
  EXPECT_NEAR(sim.panX, 93.33, 0.01);
}

TEST_F(ZoomKeys, KeypadFiveRecentresWithoutZooming) {
  zoomTo(2);
  press(VirtualKey::Left);
  press(VirtualKey::Numpad0 + 3);
  press(VirtualKey::Numpad0 + 5);
  EXPECT_EQ(sim.panX, 0);
  EXPECT_EQ(sim.panY, 0);
  EXPECT_EQ(sim.zoomFactor, 2);
  EXPECT_EQ(sim.viewMinX, 175);
  EXPECT_EQ(sim.viewMinY, 150);
}

TEST_F(ZoomKeys, ZoomStepsAreStoredAsFloatsAndClamped) {
  using namespace VirtualKey;
  struct Case {
    float from;
    int key;
    float to;
  };
  const Case cases[] = {{1.5f, Add, float(1.5f * 1.01 + 0.1)},     {1.5f, OemPlus, 1.615f},
                        {1, Subtract, float((1 - 0.1) / 1.01)},    {1, OemMinus, 0.89108911f},
                        {49.9f, Add, 50},                          {0.15f, Subtract, 0.1f},
                        {0.1f, OemMinus, 0.1f},                    {50, OemPlus, 50},
                        {0.05f, 'A', 0.1f},                        {70, 0, 50}};
  for (const Case& c : cases) {
    sim.zoomFactor = c.from;
    applyZoomKey(sim, c.key);
    EXPECT_EQ(sim.zoomFactor, c.to) << c.from << " key " << c.key;
  }
}

TEST_F(ZoomKeys, AnOtherKeyChangesNothingWithinTheRange) {
  zoomTo(1.5f);
  sim.panX = 12;
  for (int key : {int('A'), 0, 13, 48 + 4, 65535}) {
    applyZoomKey(sim, key);
    EXPECT_EQ(sim.zoomFactor, 1.5f);
    EXPECT_EQ(sim.panX, 12);
    EXPECT_EQ(sim.panY, 0);
  }
}

// Ticks of a populated world while the keys drive the active window to its extremes. Drawing is
// checked through the torus images: each lies in the window, and each listed organism is counted
// once however many images it has.
struct TickingHost : SchedulerHost {
  Simulation& sim;
  ManualClock& clock;
  int64_t images = 0, imagesOutside = 0, entriesOutsideWorld = 0;
  TickingHost(Simulation& s, ManualClock& c) : sim(s), clock(c) {}
  void yieldToWindow() override { clock.advance(0.02); }
  void repaintView() override {
    repaintWalk(sim, [this](float x, float y) {
      if (!insideWorld(x, y)) ++entriesOutsideWorld;
      forEachWindowImage(sim, x, y, [this](float ix, float iy) {
        ++images;
        if (ix < sim.viewMinX || ix > sim.viewMaxX || iy < sim.viewMinY || iy > sim.viewMaxY) ++imagesOutside;
      });
    });
  }
};

// Newborns of random genomes at random cells, every other one led by a motility gene (an animal).
void populate(Simulation& sim, int count) {
  for (int i = 0; i < count; ++i) {
    const float x = std::floor(draw(sim) * 700), y = std::floor(draw(sim) * 600);
    LifeCell& c = cellAt(sim, x, y);
    if (c.isAlive()) continue;
    c.genome = i % 2 ? u"\x0A0A\x2828" : u"";
    for (int unit = 0; unit < 30; ++unit) c.genome.push_back(char16_t(draw(sim) * 65536));
    initNewborn(sim, x, y);
    c.food = 1;
  }
}

TEST(ExtremeWindow, TicksRunSafelyAtEveryZoomAndFarPan) {
  SeededRandom random(7);
  ManualClock clock(3600);
  Simulation sim(random, clock);
  sim.zoomFactor = 1;
  computeActiveWindow(sim);
  clearWorld(sim);
  populate(sim, 800);
  ASSERT_GT(sim.animalCount, 300);
  ASSERT_GT(sim.plantCount, 300);
  TickingHost host(sim, clock);

  using namespace VirtualKey;
  const std::vector<std::vector<int>> journeys = {
      {Subtract},                         // down to the floor 0.1
      {Left}, {Up}, {Numpad0 + 3},        // far pans at 0.1
      {Numpad0 + 5, Add},                 // up to the ceiling 50
      {Right}, {Down}, {Numpad0 + 7},     // far pans at 50
      {OemMinus, Numpad0 + 5, OemMinus},  // and back down, recentred
      {Numpad0 + 9}, {Numpad0 + 1},
      {Numpad0 + 5, Add, Add, Add},       // wandering about windows of every size across the edges
      {Subtract, Left, Subtract, Up, Add, Right, Right}};
  for (const std::vector<int>& keys : journeys) {
    for (int repeat = 0; repeat < 1000; ++repeat) {
      for (int key : keys) {
        applyZoomKey(sim, key);
        computeActiveWindow(sim);
      }
      if (repeat % 100 == 99)
        for (int tick = 0; tick < 10; ++tick) runTick(sim, host);
    }
    EXPECT_GE(sim.zoomFactor, 0.1f);
    EXPECT_LE(sim.zoomFactor, 50);
    // One re-layout shrinks an offset beyond four windows once, so it never runs away.
    EXPECT_LE(std::fabs(sim.panX), 4 * sim.viewWidth + sim.viewWidth / 10);
    EXPECT_LE(std::fabs(sim.panY), 4 * sim.viewHeight + sim.viewHeight / 10);
  }
  EXPECT_GT(host.images, 0);
  EXPECT_EQ(host.imagesOutside, 0);
  EXPECT_EQ(host.entriesOutsideWorld, 0);
  int32_t listed = 0;
  sim.liveList.forEach([&](int x, int y) {
    ++listed;
    EXPECT_TRUE(cellAtIndex(sim, x, y).isAlive()) << x << "," << y;
  });
  EXPECT_EQ(listed, sim.liveList.size());
  EXPECT_GT(listed, 0);
}

}  // namespace
