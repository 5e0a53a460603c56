#include "reproduction/mutation.h"

#include "core/world.h"

// Not built yet.
void mutateGenome(Simulation&, float, float) {}
