#pragma once
// Saving a world file without stopping the world: the state is taken as it stands by forking,
// and encoded, compressed and written by the child (simulation/forked_job.h).

#include "simulation/forked_job.h"
#include "simulation/world_payload.h"

#include <string>

class SeededRandom;
struct Simulation;

/// Starts saving the state as saveWorldFile would, in `job`; the result's error is saveWorldFile's.
/// False when no child could be made or `job` still runs: then nothing was started.
bool startBackgroundSave(ForkedJob& job, const std::string& path, const Simulation& sim, const SeededRandom& random,
                         const WorldFileExtras& extras, ChildPriority priority = ChildPriority::Normal);
