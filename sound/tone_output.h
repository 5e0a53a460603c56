#pragma once
// Where tones go: the sound device, nowhere, or a list that tests read.

#include <cstdint>
#include <vector>

class ManualClock;

class ToneOutput {
public:
  virtual ~ToneOutput() = default;
  /// Sounds one tone and returns when it has ended (or at once when no tone can be made).
  virtual void beep(int32_t frequencyHz, int32_t durationMs) = 0;
};

/// Plays nothing (sound switched off for good, or the headless runner).
class SilentToneOutput final : public ToneOutput {
public:
  void beep(int32_t, int32_t) override {}
};

struct RecordedTone {
  int32_t frequencyHz;
  int32_t durationMs;
  bool operator==(const RecordedTone&) const = default;
};

/// Keeps every tone asked of it; with a clock, moves that clock on by each tone's duration, as a
/// real tone blocks the program for that long.
class RecordingToneOutput final : public ToneOutput {
public:
  explicit RecordingToneOutput(ManualClock* clock = nullptr) : clock_(clock) {}
  void beep(int32_t frequencyHz, int32_t durationMs) override;
  std::vector<RecordedTone> tones;

private:
  ManualClock* clock_;
};
