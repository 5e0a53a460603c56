/*
 * Runs saveWorldFile in the job's child, where the captured references lead to the child's own
 * copy of the state.
 */
#include "simulation/background_save.h"

#include "simulation/world_file.h"

bool startBackgroundSave(ForkedJob& job, const std::string& path, const Simulation& sim, const SeededRandom& random,
                         const WorldFileExtras& extras, ChildPriority priority) {
  return job.start([&] { return ForkedResult{saveWorldFile(path, sim, random, extras), {}}; }, priority);
}
