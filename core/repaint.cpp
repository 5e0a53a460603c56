#include "core/repaint.h"

#include "core/live_list_operations.h"
#include "core/world.h"

void repaintWalk(Simulation& sim, const DrawItem& drawItem) {
  sim.population = sim.plantCount = sim.animalCount = 0;
  if (sim.liveList.empty()) return;
  // The first entry is the stop mark; the walk takes every other entry in turn and the stop mark
  // last, which leaves the cursor on the stop mark. Nothing in the walk changes the list, so it
  // runs straight through the entries rather than searching for each.
  float x0 = 0, y0 = 0;
  nextOrganism(sim, x0, y0);
  sim.liveList.forEachAfterCurrent([&](int column, int row) {
    const float x = float(column), y = float(row);
    if (!insideActiveWindow(sim, x, y)) return;
    if (drawItem) drawItem(x, y);
    const LifeCell& cell = cellAtIndex(sim, column, row);
    if (cell.isAlive()) {
      ++sim.population;
      if (cell.motility > 0) ++sim.animalCount;
      else ++sim.plantCount;
    }
  });
}
