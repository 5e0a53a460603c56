/*
 * Holds findInvariantViolation to both of its answers: nothing for a world whose records, live
 * list, counters, window and sketches agree, and a text naming the mismatch once one of them is
 * changed alone. Sketches are tied to the cell records, so a record edited directly needs
 * refreshSketch before the world passes again. The last test runs a seeded world and expects the
 * simulation to keep that agreement by itself.
 */
#include "core/invariants.h"
#include "simulation/headless_run.h"
#include "core/repaint.h"
#include "core/world.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

namespace {

struct InvariantsFixture : testing::Test {
  ScriptedRandom random;
  ManualClock clock;
  Simulation& sim = freshSimulation(random, clock);
  void SetUp() override {
    sim.zoomFactor = 1;
    // Has to follow the change of zoomFactor: a window that no longer fits the zoom and pan is
    // itself a violation.
    computeActiveWindow(sim);
    for (int i = 1; i <= 3; ++i) {
      cellAtIndex(sim, i * 10, i * 20).alive = 1;
      // Motility is set before the cell is listed, because adding counts it as animal or plant by
      // its motility at that moment. Only (20, 40) is an animal.
      cellAtIndex(sim, i * 10, i * 20).motility = i == 2 ? 0.5f : 0;
      addToLiveList(sim, float(i * 10), float(i * 20));
    }
  }
};

TEST_F(InvariantsFixture, AConsistentWorldPasses) {
  EXPECT_EQ(findInvariantViolation(sim, false), std::nullopt);
  repaintWalk(sim, {});
  EXPECT_EQ(findInvariantViolation(sim, true), std::nullopt);
}

TEST(Invariants, EachKindOfCorruptionIsReported) {
  struct Case { const char* expected; std::function<void(Simulation&)> corrupt; };
  const Case cases[] = {
      {"entry names a dead cell", [](Simulation& s) { cellAtIndex(s, 10, 20).alive = 0; }},
      {"live cell not listed", [](Simulation& s) { cellAtIndex(s, 5, 5).alive = 1; }},
      {"genome of impossible length", [](Simulation& s) { cellAtIndex(s, 1, 1).genome.resize(kGenomeLengthLimit + 1); }},
      {"cursor", [](Simulation& s) { s.liveList.cursor = -1; }},
      {"counters", [](Simulation& s) { s.animalCount = 7; }},
      {"not a number", [](Simulation& s) { s.scheduler.currentX = NAN; }},
      {"active window differs", [](Simulation& s) { std::swap(s.viewMinX, s.viewMaxX); }},
      {"active window differs", [](Simulation& s) { s.panY = 40; }},
      {"sketch differs", [](Simulation& s) { cellAtIndex(s, 10, 20).motility = 0.5f; }},
      {"sketch differs", [](Simulation& s) { cellAtIndex(s, 10, 20).bodySize = 3; }},
      {"sketch differs", [](Simulation& s) { cellAtIndex(s, 10, 20).targetY = NAN; }},
      {"sketch differs", [](Simulation& s) { cellAtIndex(s, 10, 20).displayColour = 0x0000FF; }},
  };
  for (const Case& c : cases) {
    // A fresh world for every case, so nothing reported can be left over from the case before.
    ScriptedRandom random;
    ManualClock clock;
    Simulation* fresh = &freshSimulation(random, clock);
    fresh->zoomFactor = 1;
    computeActiveWindow(*fresh);
    cellAtIndex(*fresh, 10, 20).alive = 1;
    addToLiveList(*fresh, 10, 20);
    repaintWalk(*fresh, {});
    // Corrupting after the repaint leaves the change as the only difference between the records
    // and what was drawn from them.
    c.corrupt(*fresh);
    const auto violation = findInvariantViolation(*fresh, true);
    ASSERT_TRUE(violation.has_value()) << c.expected;
    EXPECT_NE(violation->find(c.expected), std::string::npos) << *violation;
  }
}

TEST_F(InvariantsFixture, ASketchTakenAfreshMatchesTheChangedRecord) {
  LifeCell& cell = cellAtIndex(sim, 20, 40);
  // The animal turns into a plant without being listed again. Refreshing its sketch is enough for
  // the world to pass.
  cell.motility = 0;
  cell.bodySize = 4;
  cell.targetX = 23;
  ASSERT_TRUE(findInvariantViolation(sim, false).has_value());
  refreshSketch(sim, 20, 40);
  EXPECT_EQ(findInvariantViolation(sim, false), std::nullopt);
}

// Births, moves, deaths, gene expression and plagues all change what the view draws: the
// sketches follow each of them.
TEST(Sketches, FollowTheRecordsThroughARunningWorld) {
  SeededRandom random(3);
  ManualClock clock(43200);
  Simulation sim(random, clock);
  sim.zoomFactor = 1;
  computeActiveWindow(sim);
  startHeadlessWorld(sim, 150, 60);
  HeadlessHost host(sim);
  for (int tick = 1; tick <= 3000; ++tick) {
    runHeadlessTick(sim, host, clock);
    if (tick % 20 != 0) continue;
    const auto violation = findInvariantViolation(sim, false);
    ASSERT_EQ(violation, std::nullopt) << "tick " << tick;
  }
  // An extinct world would pass the checks with nothing left to compare.
  EXPECT_GT(sim.liveList.size(), 0);
}

}  // namespace
