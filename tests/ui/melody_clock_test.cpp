// The melodies read the run's clock, which keeps the offset a fast run gave it.

#include "window_fixture.h"

#include "sound/melodies.h"
#include "sound/tone_output.h"
#include "ui/run_control.h"

#include <gtest/gtest.h>

namespace {
TEST(MelodyClock, AfterAFastRunTheMelodiesReadTheRunClock) {
  SeededRandom random{6};
  WindowFixture f{random};
  f.loadAndLayOut();
  RunControl& run = *f.window.runControl;
  RecordingToneOutput tones;
  MelodyPlayer melodies(tones, run.runClock());
  f.window.postInitialize(0);
  run.setSpeed(RunSpeed::Fast);
  run.runFastSlice(500);  // 5 s of simulated time while the wall clock stands still
  run.setSpeed(RunSpeed::Normal);
  f.window.tmrMultiTask->stop();
  f.clock.advance(1);
  ASSERT_GT(run.ticks(), 0u);

  melodies.playDeathTone();
  EXPECT_FLOAT_EQ(melodies.death.lastTime, f.sim.clock->secondsSinceMidnight());
  EXPECT_NEAR(melodies.death.lastTime, 1000 + 1 + 0.01 * double(run.ticks()), 1e-3);
}
}  // namespace
