#pragma once
// One world as the Python module holds it: the state, its seeded random source and the runner's
// clock, started, run, loaded and saved exactly as the headless runner does.

#include "core/clock.h"
#include "core/random_source.h"
#include "core/world.h"
#include "simulation/headless_run.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// What a seeded world starts from, checked as the headless runner's options are.
struct WorldStart {
  uint64_t seed = 1;
  uint64_t plants = 200, animals = 20;
  double startTime = 43200;  ///< seconds since midnight (noon)
  float zoom = 1.5f;
  float panX = 0, panY = 0;  ///< cells
  std::vector<std::pair<Rule, bool>> switches;
};

class PythonWorld {
public:
  /// An empty world, to be loaded into.
  PythonWorld();
  /// A world seeded as the headless runner seeds one with these options; a progress callback
  /// that returns false stops the seeding.
  explicit PythonWorld(const WorldStart& start, const SeedingProgress& progress = {});
  PythonWorld(const PythonWorld&) = delete;
  PythonWorld& operator=(const PythonWorld&) = delete;

  /// What seeding placed, for a warning when the active window filled up.
  SeededWorld seeded;

  /// Runs `ticks` ticks, as the headless runner's loop does.
  void runTicks(uint64_t ticks);

  uint64_t tick() const { return sim.observation.ticks; }
  double clockSeconds() const { return clock.seconds(); }
  std::string stateHash() const;

  /// One-sentence error, or nothing; on an error the world is as it was.
  std::optional<std::string> load(const std::string& path);
  std::optional<std::string> save(const std::string& path) const;

  SeededRandom random;
  ManualClock clock;
  Simulation sim;
  HeadlessHost host{sim};
  /// True while ticks run with the interpreter's lock released: nothing else may touch the world.
  bool ticking = false;
};
