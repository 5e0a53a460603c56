#pragma once
// What the simulation asks of the sound subsystem: one call per audible event.

class SoundEvents {
public:
  virtual ~SoundEvents() = default;
  virtual void playDeathTone() = 0;
  virtual void playMatingTone() = 0;
  virtual void playCloningTone() = 0;
};
