#include "reproduction/mating.h"

#include "core/world.h"

// Not built yet.
void mateOrganism(Simulation&, float&, float&) {}
