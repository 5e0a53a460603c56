#include "core/run_clock.h"

#include <cmath>

namespace {
constexpr double kSecondsPerDay = 86400;

double timeOfDay(double seconds) {
  const double t = std::fmod(seconds, kSecondsPerDay);
  return t < 0 ? t + kSecondsPerDay : t;
}
}  // namespace

double RunClock::wallReading() {
  const float wall = wall_.secondsSinceMidnight();
  // Without an offset the reading is the wall clock's own, bit for bit.
  return offset_ == 0 ? double(wall) : timeOfDay(double(wall) + offset_);
}

float RunClock::secondsSinceMidnight() {
  return simulated_ ? simulatedClock_.secondsSinceMidnight() : float(wallReading());
}

void RunClock::runSimulated() {
  if (simulated_) return;
  simulatedClock_.set(wallReading());
  simulated_ = true;
}

void RunClock::runOnWall() {
  if (!simulated_) return;
  simulated_ = false;
  setReading(double(simulatedClock_.secondsSinceMidnight()));
}

void RunClock::advance(double seconds) {
  if (simulated_) simulatedClock_.advance(seconds);
}

double RunClock::reading() { return simulated_ ? simulatedClock_.seconds() : wallReading(); }

void RunClock::setReading(double seconds) {
  if (simulated_) {
    simulatedClock_.set(timeOfDay(seconds));
    return;
  }
  // The offset is kept within half a day either way, so a fast run that crossed midnight
  // carries on from the reading it reached.
  double offset = timeOfDay(seconds - double(wall_.secondsSinceMidnight()));
  if (offset > kSecondsPerDay / 2) offset -= kSecondsPerDay;
  offset_ = offset;
}
