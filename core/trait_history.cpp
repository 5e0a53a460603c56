#include "core/trait_history.h"

#include "core/world.h"

#include <algorithm>
#include <cmath>

namespace {
/// Mean and sum of squared deviations updated one value at a time (Welford's method): one pass,
/// and no loss of the spread to cancellation when the values lie far from zero.
struct Running {
  double mean = 0, squares = 0;
  void add(double value, int32_t count) {
    const double before = value - mean;
    mean += before / count;
    squares += before * (value - mean);
  }
};

struct KindRunning {
  int32_t count = 0;
  std::array<Running, kTraitCount> traits;

  void add(const LifeCell& cell) {
    ++count;
    for (const TraitInfo& t : kTraits) traits[std::size_t(t.trait)].add(traitValue(cell, t.trait), count);
  }
  KindTraits result() const {
    KindTraits out;
    out.count = count;
    if (count == 0) return out;
    for (std::size_t k = 0; k < kTraitCount; ++k)
      out.traits[k] = {float(traits[k].mean), float(std::sqrt(std::max(0.0, traits[k].squares / count)))};
    return out;
  }
};
}  // namespace

double traitValue(const LifeCell& c, Trait trait) {
  switch (trait) {
    case Trait::BodySize: return c.bodySize;
    case Trait::TopSpeed: return c.motility;
    case Trait::Lifespan: return c.lifespan;
    case Trait::GenomeLength: return double(c.genome.size());
    case Trait::FoodRed: return c.foodColourRed;
    case Trait::FoodGreen: return c.foodColourGreen;
    case Trait::FoodBlue: return c.foodColourBlue;
    case Trait::FoodCapacity: return c.foodCapacity;
  }
  return 0;
}

TraitSample traitSampleOf(const Simulation& sim) {
  KindRunning plants, animals;
  sim.liveList.forEach([&](int x, int y) {
    const LifeCell& c = sim.world[std::size_t(y) * kWorldWidth + std::size_t(x)];
    if (c.isAlive()) (c.isAnimal() ? animals : plants).add(c);
  });
  return {.sequence = 0, .tick = sim.observation.ticks, .plants = plants.result(), .animals = animals.result()};
}

void TraitHistory::sample(const Simulation& sim) { add(traitSampleOf(sim)); }
