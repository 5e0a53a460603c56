/*
 * Checks that resetSimulation turns a heavily used simulation into the equal of a newly
 * constructed one. The test first moves as much state as it can away from the defaults, then
 * resets, compares hashes and single fields with the new object, and last runs both through the
 * same small world.
 */
#include "core/state_hash.h"
#include "core/world.h"
#include "simulation/headless_run.h"
#include "core/sound_events.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// The results of two calls can be compared only if both simulations start with equally seeded
// random sources and clocks at the same time.
uint64_t hashAfterSmallRun(Simulation& sim, ManualClock& clock) {
  startHeadlessWorld(sim, 40, 8);
  HeadlessHost host(sim);
  for (int tick = 0; tick < 100; ++tick) runHeadlessTick(sim, host, clock);
  return computeStateHash(sim);
}

TEST(ResetSimulation, LeavesNothingOfTheStateBeforeIt) {
  SeededRandom usedRandom(3);
  ManualClock usedClock(43200);
  SoundEventCounter sounds;
  Simulation& sim = freshSimulation(usedRandom, usedClock);
  sim.sounds = &sounds;
  sim.rules.set(Rule::EnableSounds, true);
  startHeadlessWorld(sim, 300, 100);
  HeadlessHost host(sim);
  for (int tick = 0; tick < 60; ++tick) runHeadlessTick(sim, host, usedClock);
  sim.zoomFactor = 3;
  sim.panX = 40;
  sim.panY = -25;
  // Derives the window from the zoom and pan just set, here about x 273..507 and y 175..375, so
  // that it differs from the default too.
  computeActiveWindow(sim);
  sim.rules.flip(Rule::AllowPlagues);
  sim.plagueSpreadCount = 2;
  sim.scheduler.inTick = true;
  // Without organisms and a moved cursor, the checks for an empty list after the reset would prove
  // nothing.
  ASSERT_GT(sim.population, 0);
  ASSERT_GT(sim.liveList.cursor, 0);

  // Each simulation gets its own source with the same seed, so draws made by one do not shift the
  // sequence of the other.
  SeededRandom random(9), builtRandom(9);
  ManualClock clock(43200), builtClock(43200);
  resetSimulation(sim, random, clock);
  auto built = std::make_unique<Simulation>(builtRandom, builtClock);

  EXPECT_EQ(stateHashText(computeStateHash(sim)), stateHashText(computeStateHash(*built)));
  EXPECT_EQ(sim.liveList.text(), "");
  EXPECT_EQ(sim.liveList.cursor, 0);
  EXPECT_TRUE(sim.rules == built->rules);
  EXPECT_EQ(sim.scheduler.inTick, built->scheduler.inTick);
  EXPECT_EQ(sim.sounds, nullptr);
  EXPECT_EQ(sim.random, &random);
  EXPECT_EQ(sim.clock, &clock);
  // Hidden state (the live list's slots, say) would show in what follows: the same run from both
  // ends in the same state.
  EXPECT_EQ(stateHashText(hashAfterSmallRun(sim, clock)), stateHashText(hashAfterSmallRun(*built, builtClock)));
}
}  // namespace
