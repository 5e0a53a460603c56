#pragma once
// Finding the cell ahead of a parent where its offspring will live.

struct Simulation;

/// On success writes the chosen position into (x, y) and returns true.
bool placeOffspring(Simulation& sim, float& x, float& y);
