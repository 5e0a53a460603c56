/*
 * Halves stores, turns two organisms apart and mutates a child by chance, working directly on the
 * cells or the position given.
 */
#include "reproduction/offspring.h"

#include "core/world.h"
#include "organisms/mutation.h"

void halveStores(LifeCell& cell) {
  cell.food = cell.food / 2;
  cell.nutrientRed = cell.nutrientRed / 2;
  cell.nutrientGreen = cell.nutrientGreen / 2;
  cell.nutrientBlue = cell.nutrientBlue / 2;
}

void spreadHeadings(LifeCell& turned, LifeCell& organism, float spread) {
  // Must come first, as the next line overwrites the heading both results start from: 1.0 with
  // spread 0.5 gives 1.5 and 0.5.
  turned.heading = float(double(organism.heading) + spread);
  organism.heading = float(double(organism.heading) - spread);
}

void mutateOffspringByChance(Simulation& sim, float x, float y) {
  const bool rareMutation = double(draw(sim)) > 0.95;
  // Read into a local, so that the || below cannot skip the read.
  const bool fastEvolve = readRule(sim, Rule::FastEvolve);
  if (rareMutation || fastEvolve) mutateGenome(sim, x, y);
}
