#pragma once
// One simulation per test program, reset for each test: building one touches an 80 MB world
// afresh, which dwarfs what most tests do with it.

#include "core/world.h"

#include <memory>

/// This program's simulation, now in the state of a newly built one with these sources. Each
/// call resets the same object, so a test holds at most one at a time.
inline Simulation& freshSimulation(RandomSource& random, Clock& clock) {
  static std::unique_ptr<Simulation> shared;
  if (shared) resetSimulation(*shared, random, clock);
  else shared = std::make_unique<Simulation>(random, clock);
  return *shared;
}
