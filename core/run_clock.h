#pragma once
// The program's clock when the user controls the run: at normal speed the wall clock, in a fast
// run a simulated clock that moves only when a tick has run. Each switch carries the reading
// over, so the readings never jump (a jump would cut a search's time limit short or restart a
// melody); after a fast run the wall readings keep the offset they gained.

#include "core/clock.h"

class RunClock final : public Clock {
public:
  explicit RunClock(Clock& wall) : wall_(wall) {}
  float secondsSinceMidnight() override;

  /// From now on the reading moves only with advance(), starting where it stands.
  void runSimulated();
  /// From now on the reading follows the wall clock again, starting where it stands.
  void runOnWall();
  /// Moves the simulated reading on (wrapping at midnight); nothing while on the wall clock.
  void advance(double seconds);
  /// The reading as this clock keeps it, before it is rounded to the float the simulation reads.
  double reading();
  /// Makes the reading `seconds` (since midnight) from now on: on the simulated clock exactly,
  /// on the wall clock by shifting the wall readings (a world returned to an earlier moment
  /// goes on from that moment's reading).
  void setReading(double seconds);
  /// What the wall readings are shifted by, seconds.
  double wallOffset() const { return offset_; }

private:
  double wallReading();

  Clock& wall_;
  ManualClock simulatedClock_;
  double offset_ = 0;
  bool simulated_ = false;
};
