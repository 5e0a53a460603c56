/*
 * Turns mouse buttons on the world view into changes of the simulation: pointerDown() converts the
 * pixel to a cell, stops outside the world, and then picks up or puts down. The clipboard cell and
 * id belong to the caller and are passed by reference; a pick-up replaces both together.
 */
#include "ui/pointer_actions.h"

#include "organisms/death.h"
#include "core/lineage.h"
#include "core/world.h"
#include "organisms/put_down.h"
#include "queries/ring_search.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr SearchRequest kPickUpSearch{.preyTest = false,
                                      .mateTest = false,
                                      .mayTakeAnimals = true,
                                      .mayTakePlants = true,
                                      .startFromEmpty = true};

}  // namespace

void pointerWorldPosition(const Simulation& sim, const ViewScale& scale, float pixelX, float pixelY, float& wx,
                          float& wy) {
  wx = float(std::nearbyint(sim.viewMinX + pixelX / scale.pixelsPerCellX));
  wy = float(std::nearbyint(sim.viewMinY + pixelY / scale.pixelsPerCellY));
}

bool pickUpOrganism(Simulation& sim, float wx, float wy, LifeCell& clipboardCell, uint64_t& clipboardId) {
  // A live cell right under the pointer wins; otherwise the search may move wx and wy to a
  // neighbour, so the cell is looked up again after it.
  if (!cellAt(sim, wx, wy).isAlive()) findOrganismNear(sim, wx, wy, kPickUpSearch);
  const LifeCell& cell = cellAt(sim, wx, wy);
  if (!cell.isAlive()) return false;
  clipboardCell = cell;
  // The former clipboard id is let go before the new one is held, and the new id is read before
  // killOrganism() ends its owner.
  releaseId(sim, clipboardId);
  clipboardId = organismId(sim, wx, wy);
  holdId(sim, clipboardId);  // the put-downs' parent keeps its ancestry in the genealogy
  killOrganism(sim, wx, wy);
  return true;
}

bool pointerOverLiveOrganism(Simulation& sim, const ViewScale& scale, float pixelX, float pixelY) {
  float wx = 0, wy = 0;
  pointerWorldPosition(sim, scale, pixelX, pixelY, wx, wy);
  return insideWorld(wx, wy) && cellAt(sim, wx, wy).isAlive();
}

PointerOutcome pointerDown(Simulation& sim, const ViewScale& scale, int button, float pixelX, float pixelY,
                           LifeCell& clipboardCell, uint64_t& clipboardId) {
  PointerOutcome outcome;
  pointerWorldPosition(sim, scale, pixelX, pixelY, outcome.x, outcome.y);
  // Beyond the world's edges (or on a view without size, which gives no position) nothing happens.
  if (!insideWorld(outcome.x, outcome.y)) return outcome;
  // The coordinates go in by value, so the outcome reports the place clicked even when a neighbour
  // was picked up.
  if (button == int(PointerButton::Right) && pickUpOrganism(sim, outcome.x, outcome.y, clipboardCell, clipboardId))
    outcome.kind = PointerOutcome::Kind::PickedUp;
  else if (button == int(PointerButton::Left) && putDownOrganism(sim, outcome.x, outcome.y, clipboardCell, clipboardId))
    outcome.kind = PointerOutcome::Kind::PutDown;
  return outcome;
}
