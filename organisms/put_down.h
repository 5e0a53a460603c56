#pragma once
// Putting organisms down by hand: a newborn from a kept record on an empty cell, copies of one
// spread over the cells around a point, and the organisms around a point removed. The window's
// left click and brush, the headless runner's placements and the Python module all go this way.

#include "core/cell.h"

#include <cstdint>
#include <span>
#include <vector>

struct Simulation;

/// On an empty cell, a newborn from the record `seed` (only its genome counts: birth develops the
/// rest) with a little random food and nutrients, a child of the organism with id `parentId`
/// (0: none). False on a taken cell.
bool putDownOrganism(Simulation& sim, float wx, float wy, const LifeCell& seed, uint64_t parentId);

/// Radii larger than this (cells) are cut to it: a disc of it already covers most of the world.
inline constexpr double kLargestPlacingRadius = 350;

/// The indices of the world's cells whose centres lie within `radius` cells of (column, row), on the
/// torus, row by row; a radius below 0 or beyond kLargestPlacingRadius is taken as the nearest of them.
std::vector<int> cellsWithin(int column, int row, double radius);

/// Puts down up to `count` copies of `seed`, each as putDownOrganism does, on empty cells chosen
/// at random among `cells`; the number put down (fewer where fewer cells are empty).
int placeCopies(Simulation& sim, const LifeCell& seed, std::span<const int> cells, int count, uint64_t parentId);

/// Puts a copy of `seed` on each empty cell of `cells` with chance `density` (0 to 1); the number
/// put down.
int spreadCopies(Simulation& sim, const LifeCell& seed, std::span<const int> cells, double density, uint64_t parentId);

/// Removes every organism on `cells` as culling does; the number removed.
int removeOrganisms(Simulation& sim, std::span<const int> cells);
