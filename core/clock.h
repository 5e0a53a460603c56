#pragma once
// Seconds since midnight, as the search limits, the repaint check and the melodies read them.

class Clock {
public:
  virtual ~Clock() = default;
  virtual float secondsSinceMidnight() = 0;
};

/// Local wall-clock time of day.
class SystemClock final : public Clock {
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
