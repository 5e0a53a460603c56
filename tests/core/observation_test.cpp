#include "core/observation.h"

#include "organisms/birth.h"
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
    jumpingAnimal(200, 301);
    followOrganism(sim, 200, 300);
  }
  /// An animal in row 300 at x whose target, more than 100 cells ahead at targetX, it jumps to.
  LifeCell& jumpingAnimal(float x, float targetX) {
    LifeCell& animal = placeOrganism(sim, x, 300, 1);
    animal.vitality = 1;
    animal.bodySize = 1;
    animal.food = 0.5;
    animal.targetX = targetX;
    animal.targetY = 300;
    refreshSketch(sim, x, 300);
    return animal;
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

TEST_F(Following, ANeighbourMovingIntoTheCellLeftBehindIsNotFollowed) {
  jumpingAnimal(99, 200).age = 3;
  cellAt(sim, 200, 300).age = 40;
  float x = 200, y = 300;
  moveAnimal(sim, x, y);  // the followed animal leaves for (301, 300)
  float nx = 99, ny = 300;
  moveAnimal(sim, nx, ny);  // and the neighbour jumps into the cell it left
  ASSERT_EQ(nx, 200);
  const FollowedOrganism& f = sim.observation.followed;
  EXPECT_FALSE(f.died);
  EXPECT_EQ(f.column, 301);
  EXPECT_EQ(cellAtIndex(sim, f.column, f.row).age, 40);
}

TEST_F(Following, ANewbornInTheFollowedCellEndsIt) {
  SeededRandom seeded{4};
  sim.random = &seeded;
  sim.observation.ticks = 5;
  initNewborn(sim, 100, 100);  // elsewhere: nothing happens to the followed one
  EXPECT_FALSE(sim.observation.followed.died);
  initNewborn(sim, 200, 300);  // as a cloning parent is reborn
  EXPECT_TRUE(sim.observation.followed.died);
  EXPECT_TRUE(sim.observation.followed.replaced);
  EXPECT_EQ(sim.observation.followed.diedAtTick, 5u);
}

// Over a run with every kind of event, the organism followed is always the one first chosen:
// while it is followed it lives and its age never goes back. A new one, the next in the list,
// is chosen every few ticks and whenever following ends.
TEST(Observation, FollowingNeverPassesToAnotherOrganism) {
  SmallRun run;
  constexpr int kTicksEach = 10;
  int32_t lastAge = -1;
  int chosen = 0, ended = 0;
  for (int tick = 0; tick < 1500; ++tick) {
    const FollowedOrganism& f = run.sim.observation.followed;
    ended += f.following && f.died;
    if (!f.following || f.died || tick % kTicksEach == 0) {
      const int32_t entry = chosen++ % std::max<int32_t>(1, run.sim.liveList.size());
      int32_t index = 0;
      run.sim.liveList.forEach([&](int x, int y) {
        if (index++ == entry) followOrganism(run.sim, x, y);
      });
      lastAge = -1;
    }
    if (f.following && !f.died) {
      const LifeCell& cell = cellAtIndex(run.sim, f.column, f.row);
      ASSERT_TRUE(cell.isAlive()) << "tick " << tick;
      ASSERT_GE(cell.age, lastAge) << "tick " << tick;
      lastAge = cell.age;
    }
    run.ticks(1);
  }
  EXPECT_GT(ended, 0);  // the run ended some followings
}

TEST_F(Following, AnOrganismAbsorbedByAMovingAnimalHasDied) {
  followOrganism(sim, 301, 300);
  noteMove(sim, 200, 300, 301, 300);
  EXPECT_TRUE(sim.observation.followed.died);
}
}  // namespace
