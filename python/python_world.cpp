/*
 * Drives one simulation with its own random source and clock. Seeding, ticking, hashing and file
 * access are handed to the headless runner's functions, so this code mainly keeps their order
 * right.
 */
#include "python/python_world.h"

#include "core/state_hash.h"
#include "simulation/world_file.h"

PythonWorld::PythonWorld() : random(1), clock(43200), sim(random, clock) {}

PythonWorld::PythonWorld(const WorldStart& start, const SeedingProgress& progress) : random(start.seed), clock(start.startTime), sim(random, clock) {
  // Switches and view are applied before seeding, so that seeding runs under them.
  applyStartSettings(sim, start.switches, start.zoom, start.panX, start.panY);
  seeded = startHeadlessWorld(sim, double(start.plants), double(start.animals), progress);
}

void PythonWorld::runTicks(uint64_t ticks) {
  for (uint64_t i = 0; i < ticks; ++i) runHeadlessTick(sim, host, clock);
}

std::string PythonWorld::stateHash() const { return stateHashText(computeStateHash(sim)); }

std::optional<std::string> PythonWorld::load(const std::string& path) {
  WorldFileExtras extras;
  // Returning here leaves the clock and tick count untouched when loading fails; they follow the
  // file only after success.
  if (auto error = loadWorldFile(path, sim, random, extras)) return error;
  clock.set(extras.clockSeconds);
  sim.observation.ticks = extras.tick;
  return std::nullopt;
}

std::optional<std::string> PythonWorld::save(const std::string& path) const {
  return saveWorldFile(path, sim, random, WorldFileExtras{{}, sim.observation.ticks, clock.seconds()});
}
