#pragma once
// What cloning and mating share: the stores parents give, the heading spread and the chance of
// a mutated child.

struct LifeCell;
struct Simulation;

/// Food (energy units) an organism must hold at least to clone or mate.
inline constexpr double kReproductionFoodMinimum = 0.2;

/// Halves food and the three nutrients; halving a double is exact, so nothing is lost.
void halveStores(LifeCell& cell);
/// Turns `turned` to the organism's heading + spread and the organism to its heading - spread
/// (radians).
void spreadHeadings(LifeCell& turned, LifeCell& organism, float spread);
/// Takes a draw, then reads "High rate of mutation" (both always, in this order); mutates the
/// child at (x, y) if the draw exceeds 0.95 or the switch is on.
void mutateOffspringByChance(Simulation& sim, float x, float y);
