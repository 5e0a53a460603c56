#include "behaviour/feeding.h"

#include "core/world.h"

// Not built yet.
void feedOrganism(Simulation&, float&, float&) {}
void scavengeNeighbour(Simulation&, float, float, float, float) {}
