#include "core/repaint.h"

#include "core/live_list_operations.h"
#include "core/world.h"

void repaintWalk(Simulation& sim, const DrawItem& drawItem) {
  sim.population = sim.plantCount = sim.animalCount = 0;
  if (sim.liveList.empty()) return;
  float x0 = 0, y0 = 0;
  nextOrganism(sim, x0, y0);
  float x = x0, y = y0;
  do {
    nextOrganism(sim, x, y);
    if (insideActiveWindow(sim, x, y)) {
      if (drawItem) drawItem(x, y);
      const LifeCell& cell = cellAt(sim, x, y);
      if (cell.isAlive()) {
        ++sim.population;
        if (cell.motility > 0) ++sim.animalCount;
        else ++sim.plantCount;
      }
    }
  } while (!(x == x0 && y == y0));
}
