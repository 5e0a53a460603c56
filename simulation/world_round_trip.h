#pragma once
// The check that what the program writes, it opens: a saved world opened again in a world of its
// own must be the running world it was saved from, in everything the file keeps.

#include "core/random_source.h"

#include <cstdint>
#include <optional>
#include <string>

struct Simulation;

/// Opens the world file at `path` beside `sim` and compares it with `sim` as it stood at the save,
/// at `tick` ticks with the generator at `random`: the state hash, the generator, the tick, the
/// event totals, the population, trait and species histories and the genealogy's exports. The first
/// difference, or the file's refusal, as a phrase; nothing when the two are the same.
std::optional<std::string> roundTripDifference(const std::string& path, const Simulation& sim,
                                               const SeededRandom::State& random, uint64_t tick);
