#include "organisms/birth.h"

#include "core/world.h"

// Not built yet.
void initNewborn(Simulation&, float, float) {}
void rebirthOrganism(Simulation&, float, float) {}
int32_t computeDisplayColour(Simulation&, float, float) { return 0; }
