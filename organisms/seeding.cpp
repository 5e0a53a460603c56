#include "organisms/seeding.h"

#include "core/world.h"

// Not built yet.
double seedOrganisms(Simulation&, double, const SeedingProgress&) { return 0; }
void cullOrganisms(Simulation&, double) {}
