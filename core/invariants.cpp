#include "core/invariants.h"

#include "core/active_window.h"
#include "core/world.h"

#include <cmath>
#include <cstring>

namespace {
// Appended rather than concatenated: GCC 12 reports a -Wrestrict false positive (GCC bug 105329)
// in an inlined concatenation of strings.
std::string at(int x, int y) {
  std::string text = "(";
  return text.append(std::to_string(x)).append(", ").append(std::to_string(y)).append(")");
}

// Bit for bit, so that a target point that is not a number still compares.
bool sketchMatchesRecord(const Simulation& sim, int x, int y) {
  const Sketch* kept = sim.liveList.sketchAt(x, y);
  const Sketch fresh = sketchOf(sim.world[y * kWorldWidth + x]);
  return kept && std::memcmp(kept, &fresh, sizeof fresh) == 0;
}

std::optional<std::string> listedCellsLive(const Simulation& sim) {
  std::optional<std::string> violation;
  int entries = 0;
  sim.liveList.forEach([&](int x, int y) {
    ++entries;
    if (violation) return;
    if (x < 0 || x >= kWorldWidth || y < 0 || y >= kWorldHeight) violation = "entry outside the world " + at(x, y);
    else if (!sim.world[y * kWorldWidth + x].isAlive()) violation = "entry names a dead cell " + at(x, y);
    else if (!sketchMatchesRecord(sim, x, y)) violation = "sketch differs from the record " + at(x, y);
  });
  if (!violation && entries != sim.liveList.size()) violation = "entry count differs from the list size";
  return violation;
}

std::optional<std::string> liveCellsListed(const Simulation& sim) {
  for (int y = 0; y < kWorldHeight; ++y) {
    for (int x = 0; x < kWorldWidth; ++x) {
      const LifeCell& cell = sim.world[y * kWorldWidth + x];
      if (cell.genome.size() > kGenomeLengthLimit) return "genome of impossible length at " + at(x, y);
      if (cell.isAlive() && !sim.liveList.contains(x, y)) return "live cell not listed " + at(x, y);
    }
  }
  return std::nullopt;
}

// The window is always computed from the zoom factor and the pan; one that disagrees (say, its
// bounds swapped) makes the scheduler skip every organism and the counters meaningless.
std::optional<std::string> windowMatchesZoomAndPan(const Simulation& sim) {
  const ActiveWindow w = activeWindowFor(sim.zoomFactor, sim.panX, sim.panY);
  if (w.minX == sim.viewMinX && w.maxX == sim.viewMaxX && w.width == sim.viewWidth && w.minY == sim.viewMinY &&
      w.maxY == sim.viewMaxY && w.height == sim.viewHeight)
    return std::nullopt;
  return "active window differs from the one its zoom factor and pan give";
}

std::optional<std::string> countersMatchRecount(const Simulation& sim) {
  int32_t population = 0, plants = 0, animals = 0;
  sim.liveList.forEach([&](int x, int y) {
    if (!insideActiveWindow(sim, float(x), float(y))) return;
    const LifeCell& cell = sim.world[y * kWorldWidth + x];
    if (!cell.isAlive()) return;
    ++population;
    if (cell.motility > 0) ++animals;
    else ++plants;
  });
  if (population != sim.population || plants != sim.plantCount || animals != sim.animalCount)
    return "counters " + std::to_string(sim.population) + "/" + std::to_string(sim.plantCount) + "/" +
           std::to_string(sim.animalCount) + " but a recount gives " + std::to_string(population) + "/" +
           std::to_string(plants) + "/" + std::to_string(animals);
  return std::nullopt;
}
}  // namespace

std::optional<std::string> findInvariantViolation(const Simulation& sim, bool countersFresh) {
  // Clearing the world keeps the cursor, so after a restart it may lie past the end of the new,
  // shorter list until the next step of the walk wraps it to the start; it is never negative.
  if (sim.liveList.cursor < 0) return "cursor " + std::to_string(sim.liveList.cursor) + " before the list";
  if (!std::isfinite(sim.scheduler.currentX) || !std::isfinite(sim.scheduler.currentY))
    return "scheduler position is not a number";
  if (auto v = windowMatchesZoomAndPan(sim)) return v;
  if (auto v = listedCellsLive(sim)) return v;
  if (auto v = liveCellsListed(sim)) return v;
  if (countersFresh) return countersMatchRecount(sim);
  return std::nullopt;
}
