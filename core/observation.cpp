/*
 * Keeps the tick count, the event totals and the followed organism in step with the world, and
 * passes ended lives and moves on to the lineage code. The followed organism is matched by its
 * cell alone, so each move has to be noted for the match to hold. Once it is marked died, no cell
 * matches it, and later events there leave its ending as recorded.
 */
#include "core/observation.h"

#include "core/lineage.h"
#include "core/world.h"

namespace {
bool isFollowedCell(const FollowedOrganism& f, float x, float y) {
  return f.following && !f.died && f.column == worldColumn(x) && f.row == worldRow(y);
}

void endFollowing(Simulation& sim, bool replaced = false) {
  sim.observation.followed.died = true;
  sim.observation.followed.replaced = replaced;
  sim.observation.followed.diedAtTick = sim.observation.ticks;
}
}  // namespace

// Replaces the whole record, so the died and replaced marks of an earlier organism are cleared
// too.
void followOrganism(Simulation& sim, int column, int row) {
  sim.observation.followed = FollowedOrganism{.following = true,
                                              .column = column,
                                              .row = row,
                                              .organismId = organismId(sim, float(column), float(row))};
}

void noteTick(Simulation& sim) { ++sim.observation.ticks; }

void sampleWorldHistories(Simulation& sim) {
  sim.observation.history.sample(sim);
  sim.observation.traits.sample(sim);
  followPopulation(sim);
  keepLargestSpeciesColoursApart(sim);
  sim.lineage.speciesHistory.sample(sim);
}

void noteDeath(Simulation& sim, float x, float y) {
  ++sim.observation.events.deaths;
  endLifeAt(sim, x, y);
  if (isFollowedCell(sim.observation.followed, x, y)) endFollowing(sim);
}

void noteBirth(Simulation& sim, float x, float y) {
  endLifeAt(sim, x, y);
  if (isFollowedCell(sim.observation.followed, x, y)) endFollowing(sim, true);
}

void noteWorldCleared(Simulation& sim) {
  endEveryLife(sim);
  const FollowedOrganism& f = sim.observation.followed;
  // A following that has ended already keeps its own tick and replaced mark instead of taking
  // those of the clearing.
  if (f.following && !f.died) endFollowing(sim);
}

void noteMating(Simulation& sim) { ++sim.observation.events.matings; }
void noteCloning(Simulation& sim) { ++sim.observation.events.clonings; }

void noteMove(Simulation& sim, float x, float y, float toX, float toY) {
  moveLife(sim, x, y, toX, toY);
  FollowedOrganism& f = sim.observation.followed;
  // The mover takes over the followed cell, so following ends with replaced left false, which is
  // set for newborns only.
  if (isFollowedCell(f, toX, toY)) {
    endFollowing(sim);
  } else if (isFollowedCell(f, x, y)) {
    f.column = worldColumn(toX);
    f.row = worldRow(toY);
  }
}
