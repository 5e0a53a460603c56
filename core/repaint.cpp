#include "core/repaint.h"

#include "core/live_list_operations.h"
#include "core/world.h"

void repaintWalk(Simulation& sim, const DrawItem& drawItem) {
  sim.population = sim.plantCount = sim.animalCount = 0;
  if (sim.liveList.empty()) return;
  // The first entry is the stop mark; the walk takes every other entry in turn and the stop mark
  // last, which leaves the cursor on the stop mark. Nothing in the walk changes the list or the
  // window (drawItem only draws), so it runs straight through the entries rather than searching
  // for each, and decides which are displayed as it reaches them. It reads the sketches kept
  // beside the entries, in their order, rather than the organisms' records all over the world.
  float x0 = 0, y0 = 0;
  nextOrganism(sim, x0, y0);
  sim.liveList.forEachSketchAfterCurrent([&](int column, int row, const Sketch& sketch) {
    const float x = float(column), y = float(row);
    if (!insideActiveWindow(sim, x, y)) return;
    if (drawItem) drawItem(x, y, sketch);
    if (!sketch.alive()) return;
    ++sim.population;
    if (sketch.animal()) ++sim.animalCount;
    else ++sim.plantCount;
  });
}
