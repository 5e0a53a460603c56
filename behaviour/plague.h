#pragma once
// Plagues: crowds of kin catch a disease that spreads from neighbour to neighbour.

#include <cstdint>

struct Simulation;

/// Live cells met on a sampled ring around the organism at (x, y).
int16_t countRingNeighbours(Simulation& sim, float x, float y);
/// The outbreak at (x, y) and its spread.
void spreadPlague(Simulation& sim, float x, float y);
