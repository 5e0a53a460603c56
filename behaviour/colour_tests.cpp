#include "behaviour/colour_tests.h"

#include "core/world.h"

// Not built yet.
bool colourDistanceBelow(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) { return false; }
bool anyChannelNear(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) { return false; }
bool isMateColour(Simulation&, float, float, int16_t, int16_t, int16_t) { return false; }
bool isFoodColour(Simulation&, float, float, int16_t, int16_t, int16_t) { return false; }
bool isKin(Simulation&, float, float, float, float) { return false; }
bool isSuitableFood(Simulation&, float, float, float, float) { return false; }
bool isSuitableMate(Simulation&, float, float, float, float) { return false; }
