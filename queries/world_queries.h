#pragma once
// What lies at a position, asked by the search, the behaviours and the window alike.

struct Simulation;

/// True when the organism at (x, y) moves; an empty cell counts as a plant.
bool isAnimalAt(Simulation& sim, float x, float y);
bool isPlantAt(Simulation& sim, float x, float y);
