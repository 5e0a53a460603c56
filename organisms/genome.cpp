#include "organisms/genome.h"

#include "core/world.h"

// Not built yet.
int decodeCodon(uint8_t, uint8_t) { return 0; }
int16_t readCodon(Simulation&, float, float) { return 0; }
void expressGene(Simulation&, float&, float&) {}
