#pragma once
// The worlds the file and snapshot benchmarks measure: seeded at zoom 1 with a tenth of them
// animals, run for 100 ticks so that genes are read and the first remains lie about; one per size,
// kept for the whole program.

#include "core/world.h"
#include "simulation/headless_run.h"
#include "simulation/world_payload.h"

#include <map>
#include <memory>

struct BenchWorld {
  explicit BenchWorld(double organisms) {
    sim.zoomFactor = 1;
    computeActiveWindow(sim);
    startHeadlessWorld(sim, organisms * 0.9, organisms * 0.1);
    for (int t = 0; t < 100; ++t) runHeadlessTick(sim, host, clock);
  }
  SeededRandom random{5};
  ManualClock clock{43200};
  Simulation sim{random, clock};
  HeadlessHost host{sim};
  int64_t size = 0;  ///< the organisms asked for
  /// The ticks run, which the world's history does not run ahead of.
  WorldFileExtras extras() const { return {std::nullopt, sim.observation.ticks, clock.seconds()}; }
};

inline BenchWorld& world(int64_t organisms) {
  static std::map<int64_t, std::unique_ptr<BenchWorld>> worlds;
  auto& w = worlds[organisms];
  if (!w) w = std::make_unique<BenchWorld>(double(organisms));
  return *w;
}

