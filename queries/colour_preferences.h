/*
 * Declares two comparisons on bare colour values and, built on them, the tests that read cells
 * from the world.
 */
#pragma once
// Whom an organism approaches, eats, mates with or infects, decided by colour.

#include <cstdint>

struct Simulation;

bool colourDistanceBelow(int16_t r1, int16_t g1, int16_t b1, int16_t r2, int16_t g2, int16_t b2, int16_t limit);
bool anyChannelNear(int16_t r1, int16_t g1, int16_t b1, int16_t r2, int16_t g2, int16_t b2);
bool isMateColour(Simulation& sim, float x, float y, int16_t r, int16_t g, int16_t b);
bool isFoodColour(Simulation& sim, float x, float y, int16_t r, int16_t g, int16_t b);
bool isKin(Simulation& sim, float x1, float y1, float x2, float y2);
// Here (x, y) is the searcher and (cx, cy) the candidate; swapping them can change the answer.
bool isSuitableFood(Simulation& sim, float x, float y, float cx, float cy);
bool isSuitableMate(Simulation& sim, float x, float y, float cx, float cy);
