#pragma once
// Mutation of an organism's genome in place, at a cost in food.

#include <string>

struct Simulation;

/// The 16-bit character for a byte code 0..255 (Latin-1: the same code).
inline char16_t characterForCode(int code) { return char16_t(code & 0xFF); }

void mutateGenome(Simulation& sim, float x, float y);
