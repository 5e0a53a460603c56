/*
 * Loads a saved file into a throwaway world with its own generator and clock, then compares that
 * world with the running one. A refused load, the tick and the generator are settled first, then
 * the world states, from the hash to the exported tables. The first mismatch ends the check, so a
 * reported difference says nothing about the steps after it.
 */
#include "simulation/world_round_trip.h"

#include "core/clock.h"
#include "core/state_hash.h"
#include "core/world.h"
#include "simulation/phylogeny_export.h"
#include "simulation/world_file.h"

namespace {
std::optional<std::string> firstDifference(const Simulation& opened, const Simulation& running) {
  const Observation& a = opened.observation;
  const Observation& b = running.observation;
  if (computeStateHash(opened) != computeStateHash(running)) return "its state hash differs";
  if (a.events.deaths != b.events.deaths || a.events.matings != b.events.matings ||
      a.events.clonings != b.events.clonings)
    return "its event totals differ";
  if (a.history.samples() != b.history.samples() || a.history.samplesTaken() != b.history.samplesTaken())
    return "its population history differs";
  if (a.traits.samples() != b.traits.samples()) return "its trait history differs";
  if (opened.lineage.speciesHistory.samples() != running.lineage.speciesHistory.samples())
    return "its species history differs";
  // The genealogy is compared as exported text, after the cheaper checks on totals and samples.
  if (phylogenyCsv(opened) != phylogenyCsv(running)) return "its phylogeny differs";
  if (speciesCsv(opened) != speciesCsv(running)) return "its species table differs";
  return std::nullopt;
}
}  // namespace

std::optional<std::string> roundTripDifference(const std::string& path, const Simulation& sim,
                                               const SeededRandom::State& random, uint64_t tick) {
  // Generator and clock are declared before the world built on them, so they are destroyed after
  // it.
  SeededRandom openedRandom;
  ManualClock clock(0);
  Simulation opened(openedRandom, clock);
  WorldFileExtras extras;
  if (auto error = loadWorldFile(path, opened, openedRandom, extras)) return "it does not open: " + *error;
  if (extras.tick != tick) return "it holds tick " + std::to_string(extras.tick) + ", not " + std::to_string(tick);
  if (openedRandom.state() != random) return "its generator differs";
  opened.observation.ticks = extras.tick;  // as every front end counts on from an opened world
  return firstDifference(opened, sim);
}
