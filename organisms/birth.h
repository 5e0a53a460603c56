#pragma once
// Birth: a cell that holds a genome becomes a newborn organism with developed traits.

#include <cstdint>

struct Simulation;

/// Resets the cell (keeping its genome), develops it by five gene expressions, clamps, colours
/// and lists it.
void initNewborn(Simulation& sim, float x, float y);
/// Birth that keeps the cell's food, nutrients and heading.
void rebirthOrganism(Simulation& sim, float x, float y);
/// Packed drawing colour red + 256 green + 65536 blue of the organism at (x, y).
int32_t computeDisplayColour(Simulation& sim, float x, float y);
