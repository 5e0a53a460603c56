#include "behaviour/metabolism.h"

#include "organisms/death.h"
#include "core/world.h"

namespace {
constexpr double kStarvingFood = 0.1;  ///< a store at or below this starves the organism

/// An empty food store falls back on the nutrients (only the blue one counts a third).
void fallBackOnNutrients(LifeCell& c) {
  if (c.food > 0) return;
  const double m = c.nutrientRed + c.nutrientGreen + c.nutrientBlue / 3;
  if (!(m > 0)) return;
  c.nutrientRed -= m;
  c.nutrientGreen -= m;
  c.nutrientBlue -= m;
  c.food += m;
}
}  // namespace

void ageOrganism(Simulation& sim, float& x, float& y) {
  LifeCell& c = cellAt(sim, x, y);
  if (!c.isAlive()) return;
  const bool oldAgeProhibited = readRule(sim, Rule::NoFatalAge);
  if (c.age > c.lifespan && !oldAgeProhibited) {
    killOrganism(sim, x, y);
    return;
  }
  c.age = int32_t(uint32_t(c.age) + 1u);
  fallBackOnNutrients(c);
  const bool starvationProhibited = readRule(sim, Rule::NoFatalHunger);
  if (c.food <= kStarvingFood && !starvationProhibited) drainVitality(sim, x, y, 1);
  if (c.vitality < 0) killOrganism(sim, x, y);
}

void digestFood(Simulation& sim, float& x, float& y) {
  LifeCell& c = cellAt(sim, x, y);
  if (!c.isAlive() || c.vitality >= 1) return;
  double portion = 1 / (double(c.bodySize) + 3 + c.bodyLength);
  // A store that cannot pay a whole portion gives half of itself plus 0.1.
  if (portion >= c.food / 2) portion = c.food / 2 + 0.1;
  c.vitality = float(double(c.vitality) + portion);
  c.food -= portion;
}
