#include "simulation/headless_run.h"

#include "core/repaint.h"
#include "core/world.h"
#include "organisms/seeding.h"

#include <cmath>

// Sampled as the window samples, so that a world run here brings its history to the window.
void HeadlessHost::repaintView() {
  if (walkView) walkView(sim_);
  else repaintWalk(sim_, {});
  sampleWorldHistories(sim_);
}

void applyStartSettings(Simulation& sim, const std::vector<std::pair<Rule, bool>>& switches, float zoom, float panX,
                        float panY) {
  sim.rules.set(Rule::EnableSounds, true);
  for (const auto& [rule, on] : switches) sim.rules.set(rule, on);
  sim.zoomFactor = zoom;
  sim.panX = panX;
  sim.panY = panY;
  computeActiveWindow(sim);
}

SeededWorld startHeadlessWorld(Simulation& sim, double plants, double animals, const SeedingProgress& progress) {
  clearWorld(sim);
  startWorldHistory(sim);
  SeededWorld seeded;
  SeedingProgress watched;
  if (progress)
    watched = [&](double placed, double requested) { return !(seeded.stopped = !progress(placed, requested)); };
  // Where the window is nearly full a placement may overwrite an organism, so the organisms
  // gained are counted on the list rather than taken from the placements.
  seeded.full = seedOrganisms(sim, plants, watched) < std::floor(plants) && !seeded.stopped;
  seeded.plants = sim.liveList.size();
  if (!seeded.stopped && !seeded.full)
    seeded.full = seedOrganisms(sim, -animals, watched) < std::floor(animals) && !seeded.stopped;
  seeded.animals = sim.liveList.size() - seeded.plants;
  return seeded;
}

std::string seedingText(const SeededWorld& seeded, uint64_t plants, uint64_t animals) {
  const auto part = [](double placed, uint64_t asked, const char* kind) {
    return std::to_string(uint64_t(placed)) + " of " + std::to_string(asked) + " " + kind;
  };
  return part(seeded.plants, plants, "plants") + " and " + part(seeded.animals, animals, "animals") + " placed";
}

void runHeadlessTick(Simulation& sim, HeadlessHost& host, ManualClock& clock) {
  runTick(sim, host);
  clock.advance(kTickInterval);
}
