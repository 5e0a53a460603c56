#include "organisms/seeding.h"

#include "organisms/death.h"
#include "core/live_list_operations.h"
#include "core/lineage.h"
#include "core/world.h"
#include "organisms/birth.h"
#include "organisms/genome.h"
#include "organisms/mutation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
constexpr char16_t kSeedMarker = 0x0A0A;
const std::u16string kSeedGenome = {kSeedMarker, 0x0303};  ///< op 10, operand 3: an animal
constexpr int kQuickStartLength = 4;
constexpr int kPlacementTries = 1300;
/// Organisms between two progress reports.
constexpr int kProgressEvery = 256;

int sign(double v) { return (v > 0) - (v < 0); }

/// The steps a placement draws from, across and down the active window.
int16_t placementSpanX(const Simulation& sim) { return nearestInt16(double(sim.viewWidth) - 1); }
int16_t placementSpanY(const Simulation& sim) { return nearestInt16(double(sim.viewHeight) - 1); }

/// A random position in the active window; true when its cell holds no organism.
bool tryPosition(Simulation& sim, float& x, float& y) {
  x = wrapX(sim, float(randomBetween(sim, placementSpanX(sim), 0) + double(sim.viewMinX)));
  y = wrapY(sim, float(randomBetween(sim, placementSpanY(sim), 0) + double(sim.viewMinY)));
  return !cellAt(sim, x, y).isAlive();
}

/// The world columns (or rows) a placement can reach: every step the draw can give, taken onto
/// the world as a placement takes it. A window wider than the world reaches some of them twice.
template <class Line> std::vector<bool> reachedLines(int16_t span, float minimum, int size, Line line) {
  std::vector<bool> reached(std::size_t(size), false);
  const int sign = (span > 0) - (span < 0);
  for (int32_t k = 0; k <= std::abs(int32_t(span)); ++k)
    reached[std::size_t(line(float(sign * k + double(minimum))))] = true;
  return reached;
}

/// The cells a placement can reach that hold no organism: the columns and rows reached cross.
int64_t countFreePlaces(Simulation& sim) {
  const auto columns = reachedLines(placementSpanX(sim), sim.viewMinX, kWorldWidth,
                                    [&sim](float v) { return worldColumn(wrapX(sim, v)); });
  const auto rows = reachedLines(placementSpanY(sim), sim.viewMinY, kWorldHeight,
                                 [&sim](float v) { return worldRow(wrapY(sim, v)); });
  int64_t free = 0;
  for (int row = 0; row < kWorldHeight; ++row) {
    if (!rows[std::size_t(row)]) continue;
    for (int column = 0; column < kWorldWidth; ++column)
      free += columns[std::size_t(column)] && !cellAtIndex(sim, column, row).isAlive();
  }
  return free;
}

/// Four codons 0..63: material that means nothing until mutation changes it.
std::u16string drawQuickStartText(Simulation& sim) {
  std::u16string q;
  for (int i = 0; i < kQuickStartLength; ++i) q.push_back(char16_t(std::floor(double(draw(sim)) * 64)));
  return q;
}

/// An animal's genome is read from its seed marker; one that still does not move gets the
/// seed genome in front.
void prepareAnimal(Simulation& sim, float x, float y) {
  LifeCell& c = cellAt(sim, x, y);
  const std::size_t found = c.genome.find(kSeedMarker);
  const double p = found == std::u16string::npos ? 0 : double(found + 1);
  c.genePos = int32_t(nearest((p + 1) / 2));
  c.motility = 0;
  float ex = x, ey = y;
  expressGene(sim, ex, ey);
  if (c.motility <= 0) c.genome.insert(0, kSeedGenome);
}

void addStores(Simulation& sim, LifeCell& c) {
  c.food += double(draw(sim)) * 0.3;
  c.nutrientRed += double(draw(sim)) * 0.2;
  c.nutrientGreen += double(draw(sim)) * 0.2;
  c.nutrientBlue += double(draw(sim)) * 0.2;
}

/// Mutation and rebirth rounds after which a plant that still moves counts as a failed step.
constexpr int kSettleRounds = 10000;

/// Seeding state that lives for one call.
struct Seeder {
  Simulation& sim;
  double n;
  LifeCell templateCell;  ///< every organism starts as a copy; a mutated one carries its genome on
  int64_t freePlaces;     ///< reachable cells without an organism, kept up to date as organisms are placed
  int32_t errors = 0;

  /// Mutates and reborns until the organism is of the kind asked for. False when the kind is
  /// not reached within a bound, which counts as a failure of this step.
  bool settleKind(float x, float y) {
    for (int round = 0; sign(cellAt(sim, x, y).motility) == sign(n); ++round) {
      if (round == kSettleRounds) return false;
      mutateGenome(sim, x, y);
      rebirthOrganism(sim, x, y);
    }
    return true;
  }

  void seedOne() {
    const double count = std::fabs(n);
    int tries = 0;
    float x = 0, y = 0;
    for (;;) {
      bool free = false;
      do {
        free = tryPosition(sim, x, y);
        ++tries;
      } while (!free && tries <= kPlacementTries);
      LifeCell& c = cellAt(sim, x, y);
      freePlaces -= !c.isAlive();
      c = templateCell;
      // The switch, r, then the filter: the filter is consulted (and draws) whatever r gives.
      const bool quickStart = ruleChecked(sim, Rule::QuickStart);
      const double r = draw(sim);
      const bool filteredQuickStart = quickStart != breakRule(sim);
      if (r > 0.9 || filteredQuickStart) {
        mutateGenome(sim, x, y);
        if (n < 0) prepareAnimal(sim, x, y);
        templateCell = c;
      }
      initNewborn(sim, x, y);
      const bool settled = settleKind(x, y);
      // However many rounds it took, one organism came into being (a failed one stays too).
      noteParents(sim, x, y);
      if (settled) break;
      if (++errors > count) break;
      // Placing it anew would overwrite another organism: the failed one stays as it is.
      if (freePlaces == 0) break;
    }
    addStores(sim, cellAt(sim, x, y));
  }
};
}  // namespace

double seedOrganisms(Simulation& sim, double n, const SeedingProgress& progress) {
  Seeder seeder{sim, n, LifeCell{}, 0};
  if (n < 0) seeder.templateCell.genome = kSeedGenome;
  if (readRule(sim, Rule::QuickStart)) seeder.templateCell.genome += drawQuickStartText(sim);
  seeder.templateCell.alive = 1;

  const double count = std::fabs(n);
  if (count >= 1) seeder.freePlaces = countFreePlaces(sim);
  double placed = 0;
  for (double i = 1; i <= count; ++i) {
    // A full window would only have organisms overwrite each other, each after 1301 tries.
    if (seeder.freePlaces == 0) break;
    seeder.seedOne();
    placed = i;
    if (progress && std::fmod(i, kProgressEvery) == 0 && !progress(placed, count)) break;
  }
  return placed;
}

void cullOrganisms(Simulation& sim, double n) {
  if (n == 0 || sim.liveList.empty()) return;
  const bool wantAnimals = n < 0;
  const int32_t m = std::min(nearestInt32(std::fabs(n)), wantAnimals ? sim.animalCount : sim.plantCount);
  int32_t removed = 0;
  sim.liveList.cursor = 1;
  float x = 0, y = 0;
  do {
    nextOrganism(sim, x, y);
    if (insideActiveWindow(sim, x, y) && cellAt(sim, x, y).isAnimal() == wantAnimals) {
      killOrganism(sim, x, y);
      ++removed;
    }
    // The walk ends when it wraps to the start; an emptied list has nothing left to walk.
  } while (!(sim.liveList.cursor <= 1 || removed >= m || sim.liveList.empty()));
}
