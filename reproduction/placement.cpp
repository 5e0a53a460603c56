#include "reproduction/placement.h"

#include "core/world.h"

// Not built yet.
bool placeOffspring(Simulation&, float&, float&) { return false; }
