#include "behaviour/movement.h"

#include "queries/colour_preferences.h"
#include "behaviour/feeding.h"
#include "core/live_list_operations.h"
#include "core/world.h"

#include <cmath>

namespace {
constexpr float kLongJumpSquared = 10000;  ///< a target this far ahead (squared cells) is jumped to at once
constexpr double kAcceleration = 0.3;      ///< speed gained per turn, times motility
constexpr double kAccelerationCost = 0.4;  ///< food paid per turn of acceleration, times motility

/// Nearest 16-bit integer of a target coordinate, as a float.
float nearestTarget(float v) { return float(nearestInt16(v)); }

// Onto the torus by whole turns; values far off are first brought near so that the steps end soon.
float ontoTorus(float v, int size) {
  if (std::fabs(v) > 1e6f) v = float(std::fmod(double(v), double(size)));
  while (std::nearbyint(v) < 0) v = v + float(size);
  while (std::nearbyint(v) >= size) v = v - float(size);
  return v;
}

// Copies the animal to (tx, ty) and moves its live-list entry there; the old cell keeps the
// animal's values as remains.
void relocate(Simulation& sim, float& x, float& y, float tx, float ty) {
  LifeCell& from = cellAt(sim, x, y);
  LifeCell& to = cellAt(sim, tx, ty);
  noteMove(sim, x, y, tx, ty);
  to = from;
  removeFromLiveList(sim, x, y);
  addToLiveList(sim, tx, ty);
  from.alive = 0;
  to.alive = 1;
  x = wrapX(sim, tx);
  y = wrapY(sim, ty);
}

// The target cell holds an organism: the animal only goes there to eat it.
bool mayDisplace(Simulation& sim, float x, float y, float tx, float ty) {
  if (isSuitableMate(sim, x, y, tx, ty)) return false;
  if (isKin(sim, x, y, tx, ty)) return false;
  return isSuitableFood(sim, x, y, tx, ty);
}

// Blocked or short of food: turn a little at random and turn nutrients into food.
void holdUp(Simulation& sim, LifeCell& animal) {
  animal.heading = float(animal.heading + double(draw(sim)) - 0.5);
  const double w = (animal.nutrientGreen + animal.nutrientRed + animal.nutrientBlue) / 8 + 0.01;
  for (double LifeCell::*nutrient : {&LifeCell::nutrientRed, &LifeCell::nutrientGreen, &LifeCell::nutrientBlue}) {
    if (animal.*nutrient > w) {
      animal.food += w;
      animal.*nutrient -= w;
    }
  }
}

void advanceTarget(Simulation& sim, LifeCell& animal, float x, float y) {
  if (animal.food > 0) {
    animal.targetX = float(animal.targetX + animal.speed * std::cos(double(animal.heading)));
    animal.targetY = float(animal.targetY + animal.speed * std::sin(double(animal.heading)));
  } else {
    animal.food = (animal.food + animal.speed) + std::sqrt(double(targetDistanceSquared(sim, x, y)));
    animal.speed = 0;
    animal.targetX = x;
    animal.targetY = y;
  }
}

// The jump onto a free target cell; false when an organism found there turns the animal back.
bool jumpToTarget(Simulation& sim, float& x, float& y, LifeCell& animal) {
  wrapPointInPlace(sim, animal.targetX, animal.targetY);
  const float tx = animal.targetX, ty = animal.targetY;
  if (cellAt(sim, tx, ty).isAlive()) {
    if (!mayDisplace(sim, x, y, tx, ty)) return false;
    absorbOrganism(sim, x, y, tx, ty);
  }
  if (!readRule(sim, Rule::NoAntEatCarion))
    scavengeNeighbour(sim, x, y, wrapX(sim, float(double(tx) - x)), wrapY(sim, float(double(ty) - y)));
  relocate(sim, x, y, tx, ty);
  return true;
}

// The steps of a live animal (see moveAnimal).
void moveAnimalSteps(Simulation& sim, float& x, float& y) {
  LifeCell* animal = &cellAt(sim, x, y);
  const bool hungry = animal->food + animal->nutrientRed + animal->nutrientGreen + animal->nutrientBlue <=
                      animal->foodCapacity;
  const bool wantsMate =
      animal->age >= animal->mateAge && animal->age > animal->mateSeekAge && animal->food >= animal->mateFoodFloor;
  steerByFeelers(sim, x, y, wantsMate, hungry);
  advanceTarget(sim, *animal, x, y);

  const float targetColumn = nearestTarget(animal->targetX), targetRow = nearestTarget(animal->targetY);
  const bool free = !cellAt(sim, wrapX(sim, targetColumn), wrapY(sim, targetRow)).isAlive();
  const float d2 = targetDistanceSquared(sim, x, y);

  if (d2 > kLongJumpSquared) {
    if (free) {
      animal->speed = animal->motility;
      animal->targetX = wrapX(sim, targetColumn);
      animal->targetY = wrapY(sim, targetRow);
      relocate(sim, x, y, animal->targetX, animal->targetY);
      return;
    }
    animal->targetX = wrapX(sim, x);
    animal->targetY = wrapY(sim, y);
  }

  const int16_t jumpBound = int16_t(int32_t(animal->bodyLength) * animal->bodyLength + 1);
  if (d2 > jumpBound) {
    if (free && animal->food > d2) {
      if (!jumpToTarget(sim, x, y, *animal)) return;
      animal = &cellAt(sim, x, y);
    } else {
      holdUp(sim, *animal);
    }
    if (!free) animal->speed = 0;
  }

  if (animal->speed < animal->motility) {
    animal->speed = float(animal->speed + kAcceleration * animal->motility);
    animal->food -= kAccelerationCost * animal->motility;
  }
}
}  // namespace

void moveAnimal(Simulation& sim, float& x, float& y) {
  // Plants and the dead do not move, and nothing of theirs changes here.
  const LifeCell& cell = cellAt(sim, x, y);
  if (!cell.isAlive() || cell.motility <= 0) return;
  moveAnimalSteps(sim, x, y);
  // Whether it moved or not, its target point may have.
  refreshSketch(sim, x, y);
}

void steerByFeelers(Simulation& sim, float x, float y, bool wantsMate, bool hungry) {
  // Without a want no feeler can touch anything, and probes change nothing.
  if (!wantsMate && !hungry) return;
  LifeCell& animal = cellAt(sim, x, y);
  float turn = 0;
  const float angles[3] = {animal.feelerAngle1, animal.feelerAngle2,
                           float(double(animal.feelerAngle2) + animal.feelerAngle1 - 1)};
  for (int k = 1; k <= 3; ++k) {
    const float a = angles[k - 1];
    if (a == 0) continue;
    if (probeFeeler(sim, x, y, a, k, wantsMate, hungry)) turn = turn + a;
    if (probeFeeler(sim, x, y, -a, k, wantsMate, hungry)) turn = turn - a;
  }
  if (turn != 0) animal.heading = float(double(animal.heading) + turn);
}

bool probeFeeler(Simulation& sim, float x, float y, float angle, int k, bool wantsMate, bool hungry) {
  const LifeCell& animal = cellAt(sim, x, y);
  float d = float(double(animal.bodySize) * k + 1);
  const double reach = 2 * (double(animal.bodySize) + 1) * k;
  // The ray's direction is the same for every sample.
  const double a = float(double(animal.heading) + angle);
  const double cosA = std::cos(a), sinA = std::sin(a);
  bool found = false;
  do {
    const LifeCell& seen = cellAt(sim, wrapX(sim, float(cosA * d + x)), wrapY(sim, float(sinA * d + y)));
    if (hungry && isFoodColour(sim, x, y, seen.colourRed, seen.colourGreen, seen.colourBlue)) found = true;
    if (wantsMate && isMateColour(sim, x, y, seen.colourRed, seen.colourGreen, seen.colourBlue)) found = true;
    d = d + 1;
  } while (!found && d <= reach);
  return found;
}

void wrapPointInPlace(const Simulation& sim, float& px, float& py) {
  // Onto the torus first; wrapX then leaves a point inside the window as it is and steps any
  // other into the window, which is the same as stepping it in without the early return.
  px = wrapX(sim, ontoTorus(px, kWorldWidth));
  py = wrapY(sim, ontoTorus(py, kWorldHeight));
}

float targetDistanceSquared(Simulation& sim, float x, float y) {
  const LifeCell& cell = cellAt(sim, x, y);
  const double dx = double(cell.targetX) - x, dy = double(cell.targetY) - y;
  return float(dx * dx + dy * dy);
}

void absorbOrganism(Simulation& sim, float x, float y, float tx, float ty) {
  LifeCell& taker = cellAt(sim, x, y);
  LifeCell& given = cellAt(sim, tx, ty);
  for (double LifeCell::*store : {&LifeCell::food, &LifeCell::nutrientRed, &LifeCell::nutrientGreen,
                                  &LifeCell::nutrientBlue}) {
    taker.*store += given.*store;
    given.*store = 0;
  }
}
