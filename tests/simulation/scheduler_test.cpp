#include "core/live_list_operations.h"
#include "core/repaint.h"
#include "simulation/scheduler.h"
#include "core/world.h"
#include "organisms/seeding.h"
#include "support/organism_setup.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct Yield { float x, y; int16_t phase; };

struct RecordingHost : SchedulerHost {
  Simulation* sim = nullptr;
  std::vector<Yield> yields;
  int repaints = 0;
  std::function<void()> duringYield;
  void yieldToWindow() override {
    yields.push_back({sim->scheduler.currentX, sim->scheduler.currentY, sim->scheduler.stepPhase});
    if (duringYield) duringYield();
  }
  void repaintView() override {
    ++repaints;
    repaintWalk(*sim, {});
  }
};

struct SchedulerFixture : testing::Test {
  SeededRandom random{11};
  ManualClock clock{43200};
  Simulation& sim = freshSimulation(random, clock);
  RecordingHost host;
  void SetUp() override {
    host.sim = &sim;
    sim.rules.set(Rule::BreakRules, false);
    zoom(1);
  }
  // Organisms are listed at zoom 1, where listing leaves every position as it is.
  void zoom(float factor) {
    sim.zoomFactor = factor;
    computeActiveWindow(sim);
  }
  // A plant that neither reproduces nor dies within a few ticks.
  void plant(int x, int y) {
    LifeCell& c = placeOrganism(sim, float(x), float(y));
    c.vitality = 1;
    c.lifespan = 100000;
    c.mateAge = 100000;
    c.cloneBlock = 1;
    c.food = 0.15;
    c.bodySize = 1;
  }
};

TEST_F(SchedulerFixture, EmptyWorldCyclesThePhasesAndYieldsOncePerCycle) {
  runTick(sim, host);
  ASSERT_EQ(host.yields.size(), 3u);  // phases 1..8, then 0..8 twice
  for (const Yield& y : host.yields) EXPECT_EQ(y.phase, 8);
  EXPECT_EQ(sim.scheduler.stepPhase, 8);
  EXPECT_EQ(sim.population, 0);
}

TEST_F(SchedulerFixture, OrganismsOutsideTheActiveWindowAreSuspended) {
  plant(200, 200);
  plant(10, 10);
  zoom(1.5f);  // x 116.67..583.33, y 100..500
  sim.scheduler.lastRepaintTime = clock.secondsSinceMidnight();  // no repaint to move the cursor
  runTick(sim, host);
  const std::vector<Yield> expected = {{0, 0, -1}, {200, 200, 8}, {10, 10, -1}, {200, 200, 8}, {10, 10, -1}};
  ASSERT_EQ(host.yields.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(host.yields[i].x, expected[i].x) << i;
    EXPECT_EQ(host.yields[i].y, expected[i].y) << i;
    EXPECT_EQ(host.yields[i].phase, expected[i].phase) << i;
  }
  EXPECT_EQ(sim.scheduler.stepPhase, 2);
  EXPECT_EQ(cellAtIndex(sim, 10, 10).age, 0);  // never aged
  EXPECT_EQ(sim.scheduler.currentX, 200);
}

// Where the window reaches past the world, the scheduler, the repaint's count and culling all
// test the organism's own coordinates against the window: no other place of it is looked at.
struct WindowCase {
  float zoom, panX, panY;
  int x, y;
  bool inside;
};

class WindowPastTheWorld : public SchedulerFixture, public testing::WithParamInterface<WindowCase> {};

TEST_P(WindowPastTheWorld, AnOrganismOutsideIsSuspendedUncountedAndSpared) {
  const WindowCase c = GetParam();
  plant(c.x, c.y);
  sim.zoomFactor = c.zoom;
  sim.panX = c.panX;
  sim.panY = c.panY;
  computeActiveWindow(sim);
  sim.scheduler.lastRepaintTime = clock.secondsSinceMidnight();  // no repaint within the tick
  runTick(sim, host);
  EXPECT_EQ(cellAtIndex(sim, c.x, c.y).age > 0, c.inside);
  for (const Yield& y : host.yields) {
    if (y.x == c.x && y.y == c.y) {
      EXPECT_EQ(y.phase, c.inside ? 8 : -1);
    }
  }

  repaintWalk(sim, {});
  EXPECT_EQ(sim.population, c.inside ? 1 : 0);
  EXPECT_EQ(sim.plantCount, c.inside ? 1 : 0);

  sim.plantCount = 1;  // as listing left it: culling then asks for the organism
  cullOrganisms(sim, 1);
  EXPECT_EQ(cellAtIndex(sim, c.x, c.y).isAlive(), !c.inside);
}

INSTANTIATE_TEST_SUITE_P(
    Scheduler, WindowPastTheWorld,
    testing::Values(WindowCase{1, 70, 0, 10, 300, false},     // one right-arrow press: x 70..770
                    WindowCase{1, 70, 0, 70, 300, true},
                    WindowCase{1, -70, 0, 690, 300, false},   // one left-arrow press: x -70..630
                    WindowCase{1, 0, 60, 300, 30, false},     // one down-arrow press: y 60..660
                    WindowCase{2, 300, 0, 100, 300, false},   // x 475..825
                    WindowCase{2, 300, 0, 600, 300, true},
                    WindowCase{0.5f, 0, 0, 699, 599, true}));  // x -350..1050: the whole world

TEST_F(SchedulerFixture, ATickDuringAYieldIsDropped) {
  int nested = 0;
  host.duringYield = [&] {
    const int16_t phase = sim.scheduler.stepPhase;
    runTick(sim, host);
    ++nested;
    EXPECT_EQ(sim.scheduler.stepPhase, phase);
  };
  runTick(sim, host);
  EXPECT_EQ(nested, 3);
  EXPECT_EQ(host.yields.size(), 3u);
}

TEST_F(SchedulerFixture, RepaintsAtMostEveryTenthOfASecondOfTheClock) {
  runTick(sim, host);  // lastRepaintTime 0 is far from noon: the first yield repaints
  EXPECT_EQ(host.repaints, 1);
  EXPECT_EQ(sim.scheduler.lastRepaintTime, 43200.0f);
  clock.advance(0.05);
  runTick(sim, host);
  EXPECT_EQ(host.repaints, 1);
  clock.advance(0.2);
  runTick(sim, host);
  EXPECT_EQ(host.repaints, 2);
}

TEST_F(SchedulerFixture, RepaintWalkCountsTheWindowAndMovesTheCursorOneEntry) {
  plant(200, 100);
  plant(300, 500);
  plant(300, 501);  // just outside
  cellAtIndex(sim, 300, 500).motility = 0.5f;
  refreshSketch(sim, 300, 500);
  zoom(1.5f);
  sim.population = 99;
  std::vector<std::pair<float, float>> drawn;
  repaintWalk(sim, [&](float x, float y, const Sketch&) { drawn.emplace_back(x, y); });
  EXPECT_EQ(sim.population, 2);
  EXPECT_EQ(sim.plantCount, 1);
  EXPECT_EQ(sim.animalCount, 1);
  // The walk starts after the stop mark (the first entry) and ends with it.
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0], std::make_pair(300.f, 500.f));
  EXPECT_EQ(drawn[1], std::make_pair(200.f, 100.f));
  EXPECT_EQ(sim.liveList.cursor, 1);
  float x, y;
  nextOrganism(sim, x, y);
  EXPECT_EQ(x, 300);  // the scheduler passes over one organism after a repaint
  EXPECT_EQ(y, 500);
}

// Hundreds of entries, far more than the walk keeps in flight, scattered in and out of the
// window, of both kinds, some of them listed cells whose organism is gone: the walk draws and
// counts exactly what repeated nextOrganism calls from the same cursor reach.
TEST_F(SchedulerFixture, RepaintWalkOfAManyEntryListMatchesRepeatedNext) {
  for (int i = 0; i < 500; ++i) {
    const int x = int(draw(sim) * 700), y = int(draw(sim) * 600);
    plant(x, y);
    if (draw(sim) < 0.3f) cellAtIndex(sim, x, y).motility = 0.5f;
    if (draw(sim) < 0.1f) cellAtIndex(sim, x, y).alive = 0;
    refreshSketch(sim, float(x), float(y));
  }
  zoom(1.5f);
  float x = 0, y = 0;
  for (int i = 0; i < 37; ++i) nextOrganism(sim, x, y);
  const int32_t cursor = sim.liveList.cursor;

  std::vector<std::pair<float, float>> expected;
  int alive = 0, animals = 0;
  nextOrganism(sim, x, y);  // the stop mark, reached again last
  for (int i = 0; i < sim.liveList.size(); ++i) {
    nextOrganism(sim, x, y);
    if (!insideActiveWindow(sim, x, y)) continue;
    expected.emplace_back(x, y);
    const LifeCell& cell = cellAt(sim, x, y);
    alive += cell.isAlive();
    animals += cell.isAlive() && cell.motility > 0;
  }
  const int32_t cursorAfter = sim.liveList.cursor;

  sim.liveList.cursor = cursor;
  std::vector<std::pair<float, float>> drawn;
  repaintWalk(sim, [&](float dx, float dy, const Sketch&) { drawn.emplace_back(dx, dy); });
  EXPECT_EQ(drawn, expected);
  EXPECT_GT(drawn.size(), 100u);
  EXPECT_EQ(sim.population, alive);
  EXPECT_EQ(sim.animalCount, animals);
  EXPECT_EQ(sim.plantCount, alive - animals);
  EXPECT_EQ(sim.liveList.cursor, cursorAfter);
}

TEST_F(SchedulerFixture, RepaintWalkOfAnEmptyListDrawsNothing) {
  sim.population = 5;
  int drawn = 0;
  repaintWalk(sim, [&](float, float, const Sketch&) { ++drawn; });
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(sim.population, 0);
}

TEST_F(SchedulerFixture, SpontaneousGenerationNeedsNegativeFoodInADeadCurrentCell) {
  cellAtIndex(sim, 0, 0).food = -500;
  cellAtIndex(sim, 0, 0).displayColour = 7;  // no cell of this colour elsewhere
  ScriptedRandom draws{0.5f, 0.5f};
  sim.random = &draws;
  runTick(sim, host);
  EXPECT_EQ(draws.remaining(), 0u);  // both coordinates drawn
  EXPECT_EQ(cellAtIndex(sim, 0, 0).food, -500);
  EXPECT_EQ(sim.population, 0);
}

TEST_F(SchedulerFixture, SpontaneousGenerationBringsForthANewbornWithinReach) {
  cellAtIndex(sim, 0, 0).food = -500;  // dead current cell; colour 0 like the untouched ground
  ScriptedRandom draws{0.5f, 0.5f, 0.25f};  // rx = 350, ry = 300 (461 away), then the heading
  sim.random = &draws;
  runTick(sim, host);
  EXPECT_EQ(draws.remaining(), 0u);
  EXPECT_EQ(cellAtIndex(sim, 0, 0).food, 500);
  EXPECT_TRUE(cellAtIndex(sim, 350, 300).isAlive());
  EXPECT_EQ(sim.population, 1);
}

}  // namespace
