#include "behaviour/metabolism.h"

#include "core/world.h"

// Not built yet.
void ageOrganism(Simulation&, float&, float&) {}
void digestFood(Simulation&, float&, float&) {}
