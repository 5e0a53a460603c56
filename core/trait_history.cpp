#include "core/trait_history.h"

#include "core/world.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
/// Sums of each value's difference from the first one, and of its square: one pass, no division
/// per value, and no loss of the spread to cancellation when the values lie far from zero.
struct Running {
  double shift = 0, sum = 0, squares = 0;
  void add(double value, int32_t count) {
    if (count == 1) shift = value;
    const double d = value - shift;
    sum += d;
    squares += d * d;
  }
  TraitSpread result(int32_t count) const {
    const double n = count;
    return {float(shift + sum / n), float(std::sqrt(std::max(0.0, (squares - sum * sum / n) / n)))};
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
    for (std::size_t k = 0; k < kTraitCount; ++k) out.traits[k] = traits[k].result(count);
    return out;
  }
};

/// Asks for the memory of the fields a sample reads, ahead of reading them.
void prefetchTraits(const LifeCell& c) {
  for (const void* field : {static_cast<const void*>(&c.alive), static_cast<const void*>(&c.genome),
                            static_cast<const void*>(&c.bodySize), static_cast<const void*>(&c.foodCapacity),
                            static_cast<const void*>(&c.foodColourBlue)})
    __builtin_prefetch(field);
}

/// How many organisms ahead their records are asked for: enough to keep the memory busy while
/// the records before them are read.
constexpr std::size_t kPrefetchAhead = 8;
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

// The listed records lie scattered over the world, so the pass mostly waits on memory (about
// 170 ns a record at 100,000 organisms, 27 times the repaint's walk of the list); it asks for
// each record a few organisms before it reads it, and reads at most kMostTraitsMeasured of them.
// Only the entries measured are gathered: gathering the whole list took a fresh buffer of the
// list's size at every sample, whose pages the allocator handed back and faulted in again.
TraitSample traitSampleOf(const Simulation& sim) {
  const std::size_t listed = std::size_t(sim.liveList.size());
  const std::size_t step = std::max<std::size_t>(1, (listed + kMostTraitsMeasured - 1) / kMostTraitsMeasured);
  std::vector<int32_t> cells;
  cells.reserve(listed / step + 1);
  std::size_t entry = 0;
  sim.liveList.forEach([&](int x, int y) {
    if (entry++ % step == 0) cells.push_back(y * kWorldWidth + x);
  });
  KindRunning plants, animals;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i + kPrefetchAhead < cells.size()) prefetchTraits(sim.world[std::size_t(cells[i + kPrefetchAhead])]);
    const LifeCell& c = sim.world[std::size_t(cells[i])];
    if (c.isAlive()) (c.isAnimal() ? animals : plants).add(c);
  }
  return {.sequence = 0, .tick = sim.observation.ticks, .plants = plants.result(), .animals = animals.result()};
}

void TraitHistory::sample(const Simulation& sim) { add(traitSampleOf(sim)); }
