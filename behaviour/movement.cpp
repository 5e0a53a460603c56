#include "behaviour/movement.h"

#include "core/world.h"

// Not built yet.
void moveAnimal(Simulation&, float&, float&) {}
void steerByFeelers(Simulation&, float, float, bool, bool) {}
bool probeFeeler(Simulation&, float, float, float, int, bool, bool) { return false; }
void wrapPointInPlace(const Simulation&, float&, float&) {}
float targetDistanceSquared(Simulation&, float, float) { return 0; }
void absorbOrganism(Simulation&, float, float, float, float) {}
