/*
 * Finds the whole-world shifts that bring a position into the active window, and folds
 * displacements to the short way round.
 */
#include "ui/torus_images.h"

#include "core/cell.h"
#include "core/world.h"

#include <cmath>

namespace {
// The first whole number of world sizes that moves v to minimum or beyond.
double firstImageStep(float v, int size, float minimum) { return std::ceil((double(minimum) - v) / size); }
}  // namespace

void forEachWindowImage(const Simulation& sim, float x, float y, const std::function<void(float, float)>& visit) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  for (double ky = firstImageStep(y, kWorldHeight, sim.viewMinY); y + ky * kWorldHeight <= sim.viewMaxY; ++ky)
    for (double kx = firstImageStep(x, kWorldWidth, sim.viewMinX); x + kx * kWorldWidth <= sim.viewMaxX; ++kx)
      visit(float(x + kx * kWorldWidth), float(y + ky * kWorldHeight));
}

// With size 100, d = 90 gives 90 - 100 * 1 = -10; a d that is not finite gives 0.
double shortDisplacement(double d, int size) {
  if (!std::isfinite(d)) return 0;
  return d - size * std::nearbyint(d / size);
}
