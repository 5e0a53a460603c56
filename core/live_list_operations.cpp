#include "core/live_list_operations.h"

#include "core/world.h"

namespace {
// The listed cell of a position is the cell it designates. Wrapping the position into the
// active window first changes nothing for a position inside the window; for one outside it (an
// organism left beyond the edge by an earlier window, or at a window edge that falls between
// cells) it would name another cell, and the list would lose the organism and keep a dead entry.
void listedCell(const Simulation&, float x, float y, int& column, int& row) {
  column = worldColumn(x);
  row = worldRow(y);
}

void uncount(Simulation& sim, const LifeCell& cell) {
  if (cell.motility > 0) --sim.animalCount;
  else --sim.plantCount;
}
}  // namespace

std::string liveListEntry(const Simulation& sim, float x, float y) {
  int column, row;
  listedCell(sim, x, y, column, row);
  return LiveList::entryText(column, row);
}

void addToLiveList(Simulation& sim, float x, float y) {
  int column, row;
  listedCell(sim, x, y, column, row);
  const bool added = sim.liveList.append(column, row);
  const LifeCell& cell = cellAtIndex(sim, column, row);
  sim.liveList.setSketch(column, row, sketchOf(cell));
  if (!added) return;
  ++sim.population;
  if (cell.motility > 0) ++sim.animalCount;
  else ++sim.plantCount;
}

void refreshSketch(Simulation& sim, float x, float y) {
  const int column = worldColumn(x), row = worldRow(y);
  sim.liveList.setSketch(column, row, sketchOf(cellAtIndex(sim, column, row)));
}

void removeFromLiveList(Simulation& sim, float x, float y) {
  int column, row;
  listedCell(sim, x, y, column, row);
  if (!sim.liveList.remove(column, row)) return;
  --sim.population;
  uncount(sim, cellAtIndex(sim, column, row));
}

void nextOrganism(Simulation& sim, float& x, float& y) {
  int column, row;
  if (!sim.liveList.next(column, row)) return;
  x = float(column);
  y = float(row);
}
