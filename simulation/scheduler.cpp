/*
 * Drives the simulation in small steps. runTick advances a phase counter that persists between
 * ticks: phase 0 picks the next organism, phases 1 to 7 each run one behaviour on it, and the last
 * phase lets the window work. Spontaneous generation and the plague trigger then act on whichever
 * cell is current when the steps end.
 */
#include "simulation/scheduler.h"

#include "behaviour/feeding.h"
#include "behaviour/metabolism.h"
#include "behaviour/movement.h"
#include "behaviour/plague.h"
#include "core/invariants.h"
#include "core/live_list_operations.h"
#include "core/validation.h"
#include "core/lineage.h"
#include "core/world.h"
#include "organisms/birth.h"
#include "organisms/genome.h"
#include "reproduction/cloning.h"
#include "reproduction/mating.h"

#include <cmath>

namespace {
using PhaseHandler = void (*)(Simulation&, float&, float&);

// Indexed by stepPhase; entry 0 is null because runStep handles phase 0 itself.
constexpr PhaseHandler kPhaseHandlers[8] = {
    nullptr, moveAnimal, mateOrganism, cloneOrganism, feedOrganism, ageOrganism, digestFood, expressGene};

void runStep(Simulation& sim, SchedulerHost& host) {
  SchedulerState& s = sim.scheduler;
  s.stepPhase = int16_t(s.stepPhase + 1);
  if (s.stepPhase > 8) s.stepPhase = 0;
  // Outside the active window the phase becomes -1: this step yields to the window, and the next
  // one counts up to 0 and moves on to another organism.
  if (s.stepPhase != 0 && !insideActiveWindow(sim, s.currentX, s.currentY)) s.stepPhase = -1;

  if (s.stepPhase == 0) {
    nextOrganism(sim, s.currentX, s.currentY);
  } else if (s.stepPhase >= 1 && s.stepPhase <= 7) {
    // Tested at each phase, as the organism may have died in an earlier one.
    if (cellAt(sim, s.currentX, s.currentY).isAlive())
      kPhaseHandlers[s.stepPhase](sim, s.currentX, s.currentY);
  } else {
    host.yieldToWindow();
    // The absolute difference also repaints after the clock has gone backwards.
    if (std::fabs(s.lastRepaintTime - readClock(sim)) > kRepaintInterval) {
      host.repaintView();
      s.lastRepaintTime = readClock(sim);
    }
  }
}

// When everything has died, a dead cell with negative food may bring forth a newborn.
void spontaneousGeneration(Simulation& sim) {
  SchedulerState& s = sim.scheduler;
  LifeCell& c = cellAt(sim, s.currentX, s.currentY);
  if (!(c.food < 0 && !c.isAlive())) return;
  const int16_t w = nearestInt16(double(sim.viewWidth) - 1);
  const float rx = float(randomBetween(sim, w, 0) + double(sim.viewMinX));
  const int16_t h = nearestInt16(double(sim.viewHeight) - 1);
  const float ry = float(randomBetween(sim, h, 0) + double(sim.viewMinY));
  const LifeCell& r = cellAt(sim, rx, ry);
  const double dx = double(rx) - s.currentX, dy = double(ry) - s.currentY;
  // The food debt is the reach: with food -5 a spot 3 across and 3 down (distance 4.24) qualifies,
  // one 4 and 4 away (5.66) does not.
  if (std::fabs(c.food) > std::sqrt(dx * dx + dy * dy) && c.displayColour == r.displayColour && !r.isAlive()) {
    c.food = -c.food;
    initNewborn(sim, rx, ry);
    noteParents(sim, rx, ry);
  }
}

void plagueTrigger(Simulation& sim) {
  SchedulerState& s = sim.scheduler;
  if (!readRule(sim, Rule::AllowPlagues) || sim.population <= 200) return;
  const float motility = cellAt(sim, s.currentX, s.currentY).motility;
  const int sign = (motility > 0) - (motility < 0);
  const int16_t n = countRingNeighbours(sim, s.currentX, s.currentY);
  // A plague needs at least 4 neighbours when motility is positive, 5 when it is zero and 6 when
  // it is negative.
  if (n > 4 - sign) spreadPlague(sim, s.currentX, s.currentY);
}
}  // namespace

void runTick(Simulation& sim, SchedulerHost& host) {
  if (sim.scheduler.inTick) return;
  sim.scheduler.inTick = true;
  noteTick(sim);
  for (int step = 0; step < kStepsPerTick; ++step) runStep(sim, host);
  if (sim.population < 1) spontaneousGeneration(sim);
  plagueTrigger(sim);
  sim.scheduler.inTick = false;
  if constexpr (kValidating) {
    if (sim.observation.ticks % kValidationTickInterval == 0) {
      if (const auto violation = findInvariantViolation(sim, false)) validationFailed(violation->c_str());
    }
  }
}
