#pragma once
// Seconds since midnight, as the search limits, the repaint check and the melodies read them.

class Clock {
public:
  virtual ~Clock() = default;
  virtual float secondsSinceMidnight() = 0;
};

/// Local wall-clock time of day. The searches read it for nearly every cell they look at, so the
/// conversion to local time, whose offset can only change at a whole second, is made once per
/// second of system time and the readings in between add the fraction to it.
class SystemClock final : public Clock {
public:
  float secondsSinceMidnight() override;

private:
  long long convertedSecond_ = -1;  ///< system time, whole seconds since the epoch
  int secondsOfDay_ = 0;            ///< local time of day of that second
};

/// The same readings as SystemClock, converted to local time in full at every reading: the
/// straightforward form, which tests and benchmarks hold SystemClock against.
class FullConversionClock final : public Clock {
public:
  float secondsSinceMidnight() override;
};

/// A clock that moves only when told to (tests and the headless runner).
class ManualClock final : public Clock {
public:
  explicit ManualClock(double seconds = 0) : seconds_(seconds) {}
  float secondsSinceMidnight() override { return float(seconds_); }
  void set(double seconds) { seconds_ = seconds; }
  /// Advances, wrapping at midnight like a real clock.
  void advance(double seconds);
  double seconds() const { return seconds_; }

private:
  double seconds_;
};
