#include "core/run_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct RunClockFixture : ::testing::Test {
  ManualClock wall{1000};
  RunClock clock{wall};
};

TEST_F(RunClockFixture, OnTheWallClockItReadsTheWallClockBitForBit) {
  for (double t : {0.0, 1000.0, 43200.123456, 86399.99}) {
    wall.set(t);
    EXPECT_EQ(clock.secondsSinceMidnight(), wall.secondsSinceMidnight()) << t;
  }
}

TEST_F(RunClockFixture, SimulatedItMovesOnlyWhenAdvancedAndAsTheManualClockDoes) {
  clock.runSimulated();
  ManualClock reference{1000};
  for (int tick = 0; tick < 1000; ++tick) {
    clock.advance(0.01);
    reference.advance(0.01);
  }
  wall.advance(3);  // the wall clock no longer matters
  EXPECT_EQ(clock.secondsSinceMidnight(), reference.secondsSinceMidnight());
  EXPECT_NEAR(clock.secondsSinceMidnight(), 1010, 1e-3);
}

TEST_F(RunClockFixture, AdvancingOnTheWallClockChangesNothing) {
  clock.advance(5);
  EXPECT_EQ(clock.secondsSinceMidnight(), 1000);
}

TEST_F(RunClockFixture, BackOnTheWallClockTheReadingGoesOnFromWhereTheSimulatedOneStood) {
  wall.set(1000.5);
  clock.runSimulated();
  EXPECT_EQ(clock.secondsSinceMidnight(), 1000.5f);
  clock.advance(60);  // a minute of fast run while the wall clock moved 2 s
  wall.advance(2);
  clock.runOnWall();
  EXPECT_NEAR(clock.secondsSinceMidnight(), 1060.5, 1e-3);
  EXPECT_NEAR(clock.wallOffset(), 58, 1e-3);
  wall.advance(0.25);
  EXPECT_NEAR(clock.secondsSinceMidnight(), 1060.75, 1e-3);
  // A second fast run starts where the shifted reading stands.
  clock.runSimulated();
  EXPECT_NEAR(clock.secondsSinceMidnight(), 1060.75, 1e-3);
}

TEST_F(RunClockFixture, ReadingsWrapAtMidnightInEitherMode) {
  wall.set(86399.5);
  clock.runSimulated();
  clock.advance(1);
  EXPECT_NEAR(clock.secondsSinceMidnight(), 0.5, 1e-6);
  clock.runOnWall();
  EXPECT_NEAR(clock.secondsSinceMidnight(), 0.5, 1e-3);
  EXPECT_NEAR(clock.wallOffset(), 1, 1e-6);
  wall.set(86399.9);  // the wall clock before its own midnight, the reading already past it
  EXPECT_NEAR(clock.secondsSinceMidnight(), 0.9, 1e-2);  // a float wall reading there is 1/128 s fine
  wall.set(0.2);
  EXPECT_NEAR(clock.secondsSinceMidnight(), 1.2, 1e-3);
}

TEST_F(RunClockFixture, AFastRunLaggingBehindTheWallClockKeepsANegativeOffset) {
  wall.set(10);
  clock.runSimulated();
  clock.advance(0.5);
  wall.set(12);
  clock.runOnWall();
  EXPECT_NEAR(clock.wallOffset(), -1.5, 1e-6);
  EXPECT_NEAR(clock.secondsSinceMidnight(), 10.5, 1e-6);
  wall.set(0.5);  // just after the wall clock's midnight the reading is just before it
  EXPECT_NEAR(clock.secondsSinceMidnight(), 86399, 1e-2);
}
// A world returned to an earlier moment goes on from that moment's reading, on either clock; the
// simulated reading is exact, so that a replay advances from the same double as the run did.
TEST_F(RunClockFixture, ASetReadingIsWhereTheClockGoesOnFrom) {
  struct Case {
    bool simulated;
    double set;
  };
  for (const Case c : {Case{true, 500.123456789}, Case{false, 500.25}, Case{true, 86400 + 3.5}, Case{false, 86399.5}}) {
    ManualClock w{1000};
    RunClock rc{w};
    if (c.simulated) rc.runSimulated();
    rc.setReading(c.set);
    const double expected = std::fmod(c.set, 86400.0);
    if (c.simulated) {
      EXPECT_EQ(rc.reading(), expected) << c.set;
    }
    EXPECT_NEAR(rc.reading(), expected, 1e-3) << c.set;
    rc.advance(0.25);
    w.advance(0.25);
    EXPECT_NEAR(rc.secondsSinceMidnight(), std::fmod(expected + 0.25, 86400.0), 2e-2) << c.set;
  }
}

}  // namespace
