#include "behaviour/plague.h"

#include "core/world.h"

// Not built yet.
int16_t countRingNeighbours(Simulation&, float, float) { return 0; }
void spreadPlague(Simulation&, float, float) {}
