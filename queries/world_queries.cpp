/*
 * Tells animals from plants by motility alone, without checking for life.
 */
#include "queries/world_queries.h"

#include "core/world.h"

bool isAnimalAt(Simulation& sim, float x, float y) { return cellAt(sim, x, y).motility > 0; }

bool isPlantAt(Simulation& sim, float x, float y) { return !isAnimalAt(sim, x, y); }
