#pragma once
// What the simulation asks of the sound subsystem: one call per audible event.

#include <cstdint>

class SoundEvents {
public:
  virtual ~SoundEvents() = default;
  virtual void playDeathTone() = 0;
  virtual void playMatingTone() = 0;
  virtual void playCloningTone() = 0;
};

/// Counts the audible events instead of playing them (tests).
class SoundEventCounter final : public SoundEvents {
public:
  void playDeathTone() override { ++deaths; }
  void playMatingTone() override { ++matings; }
  void playCloningTone() override { ++clonings; }
  uint64_t deaths = 0, matings = 0, clonings = 0;
};
