#include "core/repaint.h"

#include "core/live_list_operations.h"
#include "core/world.h"

#include <cstddef>

namespace {
/// Entries between requesting an organism's record and counting it. The entries lie scattered
/// over the world, so each record is a wait on memory; requested this far ahead, the waits of
/// many entries overlap instead of following one another.
constexpr int kLookahead = 16;

/// A displayed entry waiting to be drawn and counted.
struct PendingEntry {
  int column, row;
};

void requestRecord(const LifeCell& cell) {
  static_assert(offsetof(LifeCell, motility) < 8, "the walk reads alive and motility from one cache line");
  __builtin_prefetch(&cell.alive);
}

void drawAndCount(Simulation& sim, const DrawItem& drawItem, PendingEntry entry) {
  if (drawItem) drawItem(float(entry.column), float(entry.row));
  const LifeCell& cell = cellAtIndex(sim, entry.column, entry.row);
  if (cell.isAlive()) {
    ++sim.population;
    if (cell.motility > 0) ++sim.animalCount;
    else ++sim.plantCount;
  }
}
}  // namespace

void repaintWalk(Simulation& sim, const DrawItem& drawItem) {
  sim.population = sim.plantCount = sim.animalCount = 0;
  if (sim.liveList.empty()) return;
  // The first entry is the stop mark; the walk takes every other entry in turn and the stop mark
  // last, which leaves the cursor on the stop mark. Nothing in the walk changes the list or the
  // window (drawItem only draws), so it runs straight through the entries rather than searching
  // for each, and decides which are displayed as it reaches them.
  float x0 = 0, y0 = 0;
  nextOrganism(sim, x0, y0);
  PendingEntry pending[kLookahead];
  int64_t reached = 0, done = 0;
  sim.liveList.forEachAfterCurrent([&](int column, int row) {
    if (!insideActiveWindow(sim, float(column), float(row))) return;
    requestRecord(cellAtIndex(sim, column, row));
    if (reached - done == kLookahead) drawAndCount(sim, drawItem, pending[done++ % kLookahead]);
    pending[reached++ % kLookahead] = {column, row};
  });
  while (done < reached) drawAndCount(sim, drawItem, pending[done++ % kLookahead]);
}
