/*
 * Gives fixed answers and leaves positions unchanged: searches find nothing, and a cell counts as
 * a plant, not an animal.
 */
#include "reproduction/search.h"

#include "core/world.h"

// Not built yet.
bool findOrganismNear(Simulation&, float&, float&, const SearchRequest&) { return false; }
bool sweepRing(Simulation&, float&, float&, float, const SearchRequest&) { return false; }
bool isAnimalAt(Simulation&, float, float) { return false; }
bool isPlantAt(Simulation&, float, float) { return true; }
