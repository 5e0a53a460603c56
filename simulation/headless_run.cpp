#include "simulation/headless_run.h"

#include "core/repaint.h"
#include "core/world.h"
#include "organisms/seeding.h"

void HeadlessHost::repaintView() { repaintWalk(sim_, {}); }

void startHeadlessWorld(Simulation& sim, double plants, double animals, const SeedingProgress& progress) {
  clearWorld(sim);
  bool stopped = false;
  SeedingProgress watched;
  if (progress) watched = [&](double placed, double requested) { return !(stopped = !progress(placed, requested)); };
  seedOrganisms(sim, plants, watched);
  if (!stopped) seedOrganisms(sim, -animals, watched);
}

void runHeadlessTick(Simulation& sim, HeadlessHost& host, ManualClock& clock) {
  runTick(sim, host);
  clock.advance(kTickInterval);
}
