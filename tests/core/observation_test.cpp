#include "core/observation.h"

#include "organisms/death.h"
#include "behaviour/movement.h"
#include "simulation/headless_run.h"
#include "core/sound_events.h"
#include "core/state_hash.h"
#include "core/world.h"
#include "tests/support/organism_setup.h"
#include "tests/support/scripted_random.h"

#include <gtest/gtest.h>

namespace {
struct SmallRun {
  SeededRandom random{11};
  ManualClock clock{43200};
  Simulation sim{random, clock};
  HeadlessHost host{sim};
  explicit SmallRun() { startHeadlessWorld(sim, 60, 12); }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) runHeadlessTick(sim, host, clock);
  }
};

TEST(Observation, CountsEveryDeathMatingAndCloningThatTheTonesHear) {
  SmallRun run;
  SoundEventCounter tones;
  run.sim.sounds = &tones;
  run.sim.rules.set(Rule::EnableSounds, true);
  run.ticks(1500);
  const LifeEventCounts& counted = run.sim.observation.events;
  EXPECT_GT(tones.deaths + tones.matings + tones.clonings, 0u);
  EXPECT_EQ(counted.deaths, tones.deaths);
  EXPECT_EQ(counted.matings, tones.matings);
  EXPECT_EQ(counted.clonings, tones.clonings);
  EXPECT_EQ(run.sim.observation.ticks, 1500u);
}

TEST(Observation, FollowingAnOrganismLeavesTheRunExactlyAsItWas) {
  SmallRun plain, followed;
  int column = 0, row = 0;
  followed.sim.liveList.forEach([&](int x, int y) {
    if (cellAtIndex(followed.sim, x, y).isAnimal()) column = x, row = y;
  });
  followOrganism(followed.sim, column, row);
  plain.ticks(800);
  followed.ticks(800);
  EXPECT_EQ(computeStateHash(followed.sim), computeStateHash(plain.sim));
}

class Following : public testing::Test {
protected:
  /// An animal at (200, 300) whose target lies far ahead on a free cell: it jumps there at once.
  Following() {
    sim.rules.set(Rule::BreakRules, false);
    LifeCell& animal = placeOrganism(sim, 200, 300, 1);
    animal.vitality = 1;
    animal.bodySize = 1;
    animal.food = 0.5;
    animal.targetX = 301;
    animal.targetY = 300;
    refreshSketch(sim, 200, 300);
    followOrganism(sim, 200, 300);
  }
  ScriptedRandom random;
  ManualClock clock;
  Simulation sim{random, clock};
};

TEST_F(Following, FollowsTheAnimalToItsNewCell) {
  float x = 200, y = 300;
  moveAnimal(sim, x, y);
  ASSERT_EQ(x, 301);
  const FollowedOrganism& f = sim.observation.followed;
  EXPECT_EQ(f.column, 301);
  EXPECT_EQ(f.row, 300);
  EXPECT_FALSE(f.died);
}

TEST_F(Following, RecordsTheTickOfItsDeath) {
  sim.observation.ticks = 42;
  killOrganism(sim, 100, 100);  // another cell: nothing happens to the followed one
  EXPECT_FALSE(sim.observation.followed.died);
  killOrganism(sim, 200, 300);
  EXPECT_TRUE(sim.observation.followed.died);
  EXPECT_EQ(sim.observation.followed.diedAtTick, 42u);
  EXPECT_EQ(sim.observation.events.deaths, 2u);
}

TEST_F(Following, ClearingTheWorldEndsIt) {
  sim.observation.ticks = 9;
  for (int i = 0; i < kWorldCells; ++i) random.push(0.5f);  // the ground's food
  clearWorld(sim);
  EXPECT_TRUE(sim.observation.followed.died);
  EXPECT_EQ(sim.observation.followed.diedAtTick, 9u);
}

TEST_F(Following, AnOrganismAbsorbedByAMovingAnimalHasDied) {
  followOrganism(sim, 301, 300);
  noteMove(sim, 200, 300, 301, 300);
  EXPECT_TRUE(sim.observation.followed.died);
}
}  // namespace
