#include "tools/headless/verify_run.h"

#include "core/state_hash.h"
#include "core/world.h"
#include "simulation/headless_run.h"
#include "simulation/keyframe_folder.h"
#include "simulation/world_file.h"
#include "tools/headless/progress_line.h"

#include <string>

int verifyKeyframes(const RunOptions& options, std::ostream& out, std::ostream& errors, RunInterruption& interruption) {
  const auto fail = [&errors](const std::string& message, int status) {
    errors << "kestrelle_headless: " << message << "\n";
    return status;
  };
  KeyframeIndex index;
  if (const auto error = readKeyframeFolder(options.verifyPath, index)) return fail(*error, kRunBadInput);
  SeededRandom random;
  ManualClock clock;
  Simulation sim(random, clock);
  WorldFileExtras extras;
  std::string error;
  if (const KeyframeLoad load = loadKeyframe(options.verifyPath, index.keyframes.front(), sim, random, extras, error);
      load != KeyframeLoad::Loaded)
    return fail(error, keyframeLoadStatus(load));
  clock.set(extras.clockSeconds);
  sim.observation.ticks = extras.tick;

  // Each later keyframe's file is loaded beside the running state, into a state of its own.
  SeededRandom fileRandom;
  ManualClock fileClock;
  Simulation fileState(fileRandom, fileClock);
  HeadlessHost host(sim);
  ProgressLine progress(options.progress);
  const uint64_t& tick = sim.observation.ticks;
  const uint64_t firstTick = tick, lastTick = index.keyframes.back().tick;
  for (std::size_t i = 1; i < index.keyframes.size(); ++i) {
    const KeyframeEntry& keyframe = index.keyframes[i];
    // The file is read before the run goes on toward it: an index line whose tick its file does
    // not hold (a crafted index may give one beyond any run) is caught now, not after the replay.
    WorldFileExtras fileExtras;
    const KeyframeLoad load = loadKeyframe(options.verifyPath, keyframe, fileState, fileRandom, fileExtras, error);
    if (load == KeyframeLoad::Unreadable || (load == KeyframeLoad::Mismatch && fileExtras.tick != keyframe.tick))
      return fail(error, keyframeLoadStatus(load));
    while (tick < keyframe.tick && interruption.signal == 0) {
      runHeadlessTick(sim, host, clock);
      if (tick % 256 == 0) progress.show("verifying tick", double(tick - firstTick), double(lastTick - firstTick));
    }
    if (interruption.signal != 0) {
      progress.clear();
      return fail("interrupted at tick " + std::to_string(tick), interruptedStatus(interruption.signal));
    }
    progress.clear();
    const uint64_t hash = computeStateHash(sim);
    if (hash != keyframe.stateHash) return fail(keyframeHashMismatch(keyframe, "replayed hash", hash) + ".", kRunFailed);
    if (load != KeyframeLoad::Loaded) return fail(error, keyframeLoadStatus(load));
    // The hash leaves out the generator and the clock, which the run goes on from all the same.
    if (fileRandom.state() != random.state() || fileExtras.clockSeconds != clock.seconds())
      return fail(keyframeLabel(keyframe) + " does not match: its generator or clock is not the replayed run's.",
                  kRunFailed);
  }
  const std::size_t count = index.keyframes.size();
  out << "verified: " << count << (count == 1 ? " keyframe" : " keyframes") << ", ticks " << firstTick << " to " << lastTick
      << ", final hash " << stateHashText(index.keyframes.back().stateHash) << "\n";
  return kRunSound;
}
