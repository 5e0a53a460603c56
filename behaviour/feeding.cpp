#include "behaviour/feeding.h"

#include "organisms/death.h"
#include "behaviour/movement.h"
#include "core/world.h"
#include "queries/ring_search.h"

#include <cmath>

namespace {
constexpr float kScavengeChance = 0.93f;  ///< a draw above this scavenges
constexpr double kLookingCost = 0.01;     ///< food paid for each hunt
constexpr double kAgePenalty = 0.01;      ///< food lost per turn past middle age

struct Diet {
  bool eatAnimals, eatPlants, scavenge;
};

// Each rule is read once, in this order, through the rule-breaking filter.
Diet readDiet(Simulation& sim, bool animal) {
  Diet diet;
  diet.eatAnimals = !readRule(sim, animal ? Rule::NoAntEatAnt : Rule::NoPlantEatAnt);
  diet.eatPlants = !readRule(sim, animal ? Rule::NoAntEatPlant : Rule::NoPlantEatPlant);
  diet.scavenge = !readRule(sim, animal ? Rule::NoAntEatCarion : Rule::NoPlantEatCarion);
  return diet;
}

/// Uptake of one nutrient channel: preference / 255 of the prey's store, plus 0.1.
float nutrientShare(int16_t preference, double preyNutrient) {
  return float(preference * preyNutrient / 255 + 0.1);
}

// A bite that the prey survives: the eater takes a share, held as 32-bit floats, which is
// everything when the prey's food does not exceed the share of food.
void takeShare(LifeCell& eater, LifeCell& prey) {
  float r = nutrientShare(eater.foodColourRed, prey.nutrientRed);
  float g = nutrientShare(eater.foodColourGreen, prey.nutrientGreen);
  float b = nutrientShare(eater.foodColourBlue, prey.nutrientBlue);
  float f = float(prey.food);
  if (2 * eater.foodCapacity < double(g) + r + b + f) f = float(double(f) / 2 + 0.3);
  if (prey.food > f) {
    r = r / 2;
    g = g / 2;
    b = b / 2;
  } else {
    f = float(prey.food);
    r = float(prey.nutrientRed);
    g = float(prey.nutrientGreen);
    b = float(prey.nutrientBlue);
  }
  eater.nutrientRed += r;
  eater.nutrientGreen += g;
  eater.nutrientBlue += b;
  eater.food += f;
  prey.nutrientRed -= r;
  prey.nutrientGreen -= g;
  prey.nutrientBlue -= b;
  prey.food -= f;
}

void hunt(Simulation& sim, float x, float y, const Diet& diet) {
  LifeCell& eater = cellAt(sim, x, y);
  SearchRequest request;
  request.preyTest = eater.food * 10 > eater.foodCapacity;  // a well-fed eater is picky
  request.mayTakeAnimals = diet.eatAnimals;
  request.mayTakePlants = diet.eatPlants;
  eater.food = eater.food - kLookingCost;
  float tx = x, ty = y;
  if (!findOrganismNear(sim, tx, ty, request)) return;
  if (drainVitality(sim, tx, ty, eater.bodySize)) {
    takeShare(eater, cellAt(sim, tx, ty));
  } else {
    absorbOrganism(sim, x, y, tx, ty);
    killOrganism(sim, tx, ty);
  }
}

// More food for the young, for plants in their first turns, and in a sparse world.
void feedFromSurroundings(Simulation& sim, LifeCell& cell) {
  cell.food += 0.005;
  if (!cell.isAnimal()) cell.food += 0.007 / (std::fabs(double(cell.age)) + 1);
  if (sim.population > 0) cell.food += 0.055 / std::log(double(sim.population) + 1);
}
}  // namespace

void feedOrganism(Simulation& sim, float& x, float& y) {
  LifeCell& cell = cellAt(sim, x, y);
  if (!cell.isAlive()) return;
  const Diet diet = readDiet(sim, cell.isAnimal());

  if (diet.scavenge && draw(sim) > kScavengeChance) scavengeNeighbour(sim, x, y, 0, 0);
  if (cell.food < cell.foodCapacity) hunt(sim, x, y, diet);

  // Read for plants too, so that every organism takes the same draws.
  const bool noAmbientForAnimals = readRule(sim, Rule::NoAntEatDirt);
  const bool mayFeedAround = !cell.isAnimal() || !noAmbientForAnimals;
  // 32-bit integer tests: a sum or product beyond 32 bits wraps, as the rules compute it (an age or
  // lifespan near the limit then turns a test over).
  const int64_t age = cell.age, lifespan = cell.lifespan;
  if (mayFeedAround && wrapInt32(3 * age) <= wrapInt32(lifespan + 77)) feedFromSurroundings(sim, cell);
  if (wrapInt32(2 * age) > wrapInt32(lifespan + 17)) cell.food -= kAgePenalty;
}

void scavengeNeighbour(Simulation& sim, float x, float y, float dx, float dy) {
  float sx, sy;
  if (dx == 0 && dy == 0) {
    sx = x + dx;
    sy = y + dy;
  } else {
    sx = wrapX(sim, float(std::floor(double(draw(sim)) * 3) + x - 1));
    sy = wrapY(sim, float(std::floor(double(draw(sim)) * 3) + y - 1));
  }
  if (sx == x && sy == y) {
    if (draw(sim) < 0.5f) sx = wrapX(sim, float(std::floor(double(draw(sim)) * 5) + x - 2));
    else sy = wrapY(sim, float(std::floor(double(draw(sim)) * 5) + y - 2));
  }
  if (sx == x && sy == y) return;

  LifeCell& scavenger = cellAt(sim, x, y);
  LifeCell& source = cellAt(sim, sx, sy);
  double LifeCell::*const stores[] = {&LifeCell::food, &LifeCell::nutrientRed, &LifeCell::nutrientGreen,
                                      &LifeCell::nutrientBlue};
  double LifeCell::*const store = stores[int(std::floor(double(draw(sim)) * 4))];
  scavenger.*store += source.*store / 2;
  source.*store = 0;
}
