#include "core/world.h"

#include "core/active_window.h"

#include <algorithm>
#include <cmath>
#include <memory>

Simulation::Simulation(RandomSource& randomSource, Clock& clockSource)
    : world(kWorldCells), random(&randomSource), clock(&clockSource) {
  computeActiveWindow(*this);
}

Simulation::Simulation(RandomSource& randomSource, Clock& clockSource, std::vector<LifeCell>&& worldMemory)
    : world(std::move(worldMemory)), random(&randomSource), clock(&clockSource) {
  world.resize(kWorldCells);
  std::fill(world.begin(), world.end(), LifeCell{});
  computeActiveWindow(*this);
}

void resetSimulation(Simulation& sim, RandomSource& random, Clock& clock) {
  // Rebuilding in place gives every other member its initial value, including members added later.
  std::vector<LifeCell> worldMemory = std::move(sim.world);
  std::destroy_at(&sim);
  std::construct_at(&sim, random, clock, std::move(worldMemory));
}

namespace {
int wrapIndex(float v, int size) {
  // Nearly every coordinate asked about lies on the world already; those need no division.
  const double nearestV = std::nearbyint(double(v));
  if (nearestV >= 0 && nearestV < size) return int(nearestV);
  if (!std::isfinite(v)) return 0;
  const double n = std::fmod(nearestV, double(size));
  const int i = int(n);
  return i < 0 ? i + size : i;
}

// Far-off values are brought near the world first, so that the stepping loops below always end
// in a few steps; within a million cells the loops run as they stand.
float bringNear(float v, int size) {
  if (!std::isfinite(v)) return 0;
  if (std::fabs(v) > 1e6f) return float(std::fmod(double(v), double(size)));
  return v;
}

bool cellInside(float v, int size) {
  const double n = std::nearbyint(double(v));
  return n >= 0 && n < size;
}

// Whole turns of the torus until the coordinate's cell lies in the world.
float ontoWorld(float v, int size) {
  v = bringNear(v, size);
  while (std::nearbyint(v) < 0) v = v + float(size);
  while (std::nearbyint(v) >= size) v = v - float(size);
  return v;
}

// The window as a torus of its own width: a coordinate beyond one edge comes in at the other.
// The guard ends the steps for a window far off the world at a high zoom, which the pan limit
// reaches only over several re-layouts.
float intoWindow(float v, float minimum, float maximum, float extent) {
  if (!(extent > 0)) return v;
  int guard = 0;
  while (std::nearbyint(v) < minimum && guard++ < 100000) v = v + extent;
  while (std::nearbyint(v) >= maximum && guard++ < 100000) v = v - extent;
  return v;
}

float wrapIntoWindow(float v, int size, float minimum, float maximum, float extent) {
  const double n = std::nearbyint(double(v));
  if (minimum <= n && n < maximum) return v;
  return intoWindow(ontoWorld(v, size), minimum, maximum, extent);
}

// Where the window reaches past the world, the steps can leave a coordinate in the window but
// beyond the world; whole turns of the torus bring it back onto the world.
float wrapCoordinate(float v, int size, float minimum, float maximum, float extent) {
  const float w = wrapIntoWindow(v, size, minimum, maximum, extent);
  return cellInside(w, size) ? w : ontoWorld(w, size);
}
}  // namespace

int worldColumn(float x) { return wrapIndex(x, kWorldWidth); }
int worldRow(float y) { return wrapIndex(y, kWorldHeight); }

bool insideWorld(float x, float y) { return cellInside(x, kWorldWidth) && cellInside(y, kWorldHeight); }

float wrapIntoWindowX(const Simulation& sim, float v) {
  return wrapIntoWindow(v, kWorldWidth, sim.viewMinX, sim.viewMaxX, sim.viewWidth);
}

float wrapIntoWindowY(const Simulation& sim, float v) {
  return wrapIntoWindow(v, kWorldHeight, sim.viewMinY, sim.viewMaxY, sim.viewHeight);
}

float wrapX(const Simulation& sim, float v) {
  return wrapCoordinate(v, kWorldWidth, sim.viewMinX, sim.viewMaxX, sim.viewWidth);
}

float wrapY(const Simulation& sim, float v) {
  return wrapCoordinate(v, kWorldHeight, sim.viewMinY, sim.viewMaxY, sim.viewHeight);
}

void computeActiveWindow(Simulation& sim) {
  // The pan is limited by the window's size, which the pan does not change.
  const ActiveWindow centred = activeWindowFor(sim.zoomFactor, 0, 0);
  if (4.0 * centred.width < std::fabs(sim.panX)) sim.panX = float(sim.panX * 0.85);
  if (4.0 * centred.height < std::fabs(sim.panY)) sim.panY = float(sim.panY * 0.85);
  const ActiveWindow w = activeWindowFor(sim.zoomFactor, sim.panX, sim.panY);
  sim.viewMinX = w.minX;
  sim.viewMaxX = w.maxX;
  sim.viewWidth = w.width;
  sim.viewMinY = w.minY;
  sim.viewMaxY = w.maxY;
  sim.viewHeight = w.height;
}

bool insideActiveWindow(const Simulation& sim, float x, float y) {
  return sim.viewMinX <= x && x <= sim.viewMaxX && sim.viewMinY <= y && y <= sim.viewMaxY;
}

void clearWorld(Simulation& sim) {
  for (int x = 0; x < kWorldWidth; ++x) {
    for (int y = 0; y < kWorldHeight; ++y) {
      LifeCell& cell = cellAtIndex(sim, x, y);
      cell = LifeCell{};
      cell.food = (double(draw(sim)) + 1) / 400;
      cell.nutrientRed = cell.nutrientGreen = cell.nutrientBlue = 0.0005;
    }
  }
  sim.liveList.clear();
  sim.population = sim.animalCount = sim.plantCount = 0;
  noteWorldCleared(sim);
}
