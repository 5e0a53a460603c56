#include "reproduction/cloning.h"

#include "core/world.h"

// Not built yet.
void cloneOrganism(Simulation&, float&, float&) {}
