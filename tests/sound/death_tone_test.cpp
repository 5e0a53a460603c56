/*
 * Kills organisms with killOrganism and checks which tones reach a recording output. The fixture
 * gives the simulation a MelodyPlayer, which turns each death into a tone while sounds are on.
 * Both tests end with an empty world and no random draw taken.
 */
#include "organisms/death.h"

#include "core/live_list_operations.h"
#include "core/world.h"
#include "sound/melodies.h"
#include "sound/tone_output.h"
#include "support/organism_setup.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

namespace {
struct DeathToneFixture : ::testing::Test {
  ScriptedRandom random;  // empty: the sound switch is read without a draw
  ManualClock clock{36000};
  Simulation& sim = freshSimulation(random, clock);
  RecordingToneOutput output{&clock};
  MelodyPlayer player{output, clock};

  DeathToneFixture() {
    sim.sounds = &player;
    sim.rules.set(Rule::BreakRules, true);
  }
};

TEST_F(DeathToneFixture, EachDeathPlaysOneDeathToneWithSoundOn) {
  sim.rules.set(Rule::EnableSounds, true);
  placeOrganism(sim, 10, 20);
  placeOrganism(sim, 11, 20);
  killOrganism(sim, 10, 20);
  EXPECT_EQ(output.tones, (std::vector<RecordedTone>{{165, 20}}));
  killOrganism(sim, 11, 20);
  // The first tone moved the clock on by its 20 ms, so the second death follows at once and steps
  // one semitone down, from 165 to 156 Hz.
  EXPECT_EQ(output.tones, (std::vector<RecordedTone>{{165, 20}, {156, 20}}));
  EXPECT_EQ(sim.population, 0);
  EXPECT_EQ(random.taken(), 0u);
}

TEST_F(DeathToneFixture, NoToneWithSoundOff) {
  sim.rules.set(Rule::EnableSounds, false);
  placeOrganism(sim, 10, 20);
  killOrganism(sim, 10, 20);
  EXPECT_TRUE(output.tones.empty());
  EXPECT_EQ(sim.population, 0);
  EXPECT_EQ(random.taken(), 0u);
}
}  // namespace
