/*
 * Ends an organism's life and lowers its vitality; draining only reports whether health is left,
 * and leaves the killing to its caller.
 */
#include "organisms/death.h"

#include "core/live_list_operations.h"
#include "core/world.h"

void killOrganism(Simulation& sim, float x, float y) {
  LifeCell& cell = cellAt(sim, x, y);
  cell.alive = 0;
  cell.genome.clear();
  removeFromLiveList(sim, x, y);
  noteDeath(sim, x, y);
  if (ruleChecked(sim, Rule::EnableSounds) && sim.sounds) sim.sounds->playDeathTone();
}

bool drainVitality(Simulation& sim, float x, float y, float amount) {
  LifeCell& cell = cellAt(sim, x, y);
  // Size 1 and length 1 give 4, so an amount of 2 costs 0.5 vitality.
  const long double toughness = (long double)cell.bodySize + 2 + cell.bodyLength;
  const long double lowered = (long double)cell.vitality - (long double)amount / toughness;
  cell.vitality = float(lowered);
  return lowered > 0;
}
