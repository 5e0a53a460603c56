#include "ui/torus_images.h"

#include "core/cell.h"
#include "core/world.h"

#include <cmath>
#include <vector>

namespace {
// The images v + k * size within [minimum, maximum], in cells.
std::vector<float> imagesWithin(float v, int size, float minimum, float maximum) {
  std::vector<float> images;
  if (!std::isfinite(v)) return images;
  for (double k = std::ceil((double(minimum) - v) / size); v + k * size <= maximum; ++k)
    images.push_back(float(v + k * size));
  return images;
}
}  // namespace

void forEachWindowImage(const Simulation& sim, float x, float y, const std::function<void(float, float)>& visit) {
  const std::vector<float> columns = imagesWithin(x, kWorldWidth, sim.viewMinX, sim.viewMaxX);
  const std::vector<float> rows = imagesWithin(y, kWorldHeight, sim.viewMinY, sim.viewMaxY);
  for (float iy : rows)
    for (float ix : columns) visit(ix, iy);
}

double shortDisplacement(double d, int size) {
  if (!std::isfinite(d)) return 0;
  return d - size * std::nearbyint(d / size);
}
