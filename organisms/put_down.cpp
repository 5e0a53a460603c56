#include "organisms/put_down.h"

#include "core/lineage.h"
#include "core/world.h"
#include "organisms/birth.h"
#include "organisms/death.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr double kDroppedFood = 0.3;      ///< most food a put-down organism is given
constexpr double kDroppedNutrient = 0.2;  ///< most of each nutrient it is given

float columnOf(int index) { return float(index % kWorldWidth); }
float rowOf(int index) { return float(index / kWorldWidth); }
bool emptyAt(const Simulation& sim, int index) { return !sim.world[std::size_t(index)].isAlive(); }
}  // namespace

bool putDownOrganism(Simulation& sim, float wx, float wy, const LifeCell& seed, uint64_t parentId) {
  if (cellAt(sim, wx, wy).isAlive()) return false;
  cellAt(sim, wx, wy) = seed;
  initNewborn(sim, wx, wy);
  // An id no longer held (a new world has begun since the pick-up) is no parent of this world's.
  noteParents(sim, wx, wy, isHeld(sim, parentId) ? parentId : 0);
  LifeCell& cell = cellAt(sim, wx, wy);
  cell.food = std::fabs(cell.food) + draw(sim) * kDroppedFood;
  cell.nutrientRed += draw(sim) * kDroppedNutrient;
  cell.nutrientGreen += draw(sim) * kDroppedNutrient;
  cell.nutrientBlue += draw(sim) * kDroppedNutrient;
  return true;
}

std::vector<int> cellsWithin(int column, int row, double radius) {
  const double r = std::clamp(std::isnan(radius) ? 0.0 : radius, 0.0, kLargestPlacingRadius);
  const int reach = int(std::floor(r));
  std::vector<int> cells;
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      if (double(dx) * dx + double(dy) * dy > r * r) continue;
      const int x = ((column + dx) % kWorldWidth + kWorldWidth) % kWorldWidth;
      const int y = ((row + dy) % kWorldHeight + kWorldHeight) % kWorldHeight;
      cells.push_back(y * kWorldWidth + x);
    }
  // A disc wider than the world reaches some cells twice.
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  return cells;
}

int placeCopies(Simulation& sim, const LifeCell& seed, std::span<const int> cells, int count, uint64_t parentId) {
  std::vector<int> empty;
  for (int index : cells)
    if (emptyAt(sim, index)) empty.push_back(index);
  const std::size_t wanted = std::min(empty.size(), std::size_t(std::max(count, 0)));
  // The first `wanted` places of a random shuffle, drawn one by one; the last place left takes no
  // draw, so that one copy on one cell is exactly a put-down.
  for (std::size_t i = 0; i < wanted; ++i) {
    const std::size_t left = empty.size() - i;
    const std::size_t pick = left == 1 ? i : i + std::min(left - 1, std::size_t(double(draw(sim)) * double(left)));
    std::swap(empty[i], empty[pick]);
    putDownOrganism(sim, columnOf(empty[i]), rowOf(empty[i]), seed, parentId);
  }
  return int(wanted);
}

int spreadCopies(Simulation& sim, const LifeCell& seed, std::span<const int> cells, double density, uint64_t parentId) {
  int placed = 0;
  for (int index : cells)
    if (emptyAt(sim, index) && double(draw(sim)) < density)
      placed += putDownOrganism(sim, columnOf(index), rowOf(index), seed, parentId);
  return placed;
}

int removeOrganisms(Simulation& sim, std::span<const int> cells) {
  int removed = 0;
  for (int index : cells)
    if (!emptyAt(sim, index)) {
      killOrganism(sim, columnOf(index), rowOf(index));
      ++removed;
    }
  return removed;
}
