/*
 * Maps an organism's target and cell from world to view pixels: subtract the view's minimum
 * corner, then scale each axis separately.
 */
#include "ui/organism_stroke.h"

#include "core/world.h"

#include <algorithm>
#include <cmath>

namespace {
QRgb packedToRgb(int32_t packed) { return qRgb(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF); }
}  // namespace

Stroke organismStroke(const Simulation& sim, const ViewScale& scale, float x, float y, const Sketch& sketch) {
  double w = double(sim.zoomFactor) * sketch.bodySize;
  // At least one pixel keeps small organisms visible; the upper bound applies before the
  // conversion to int. Zoom 2 and size 1.6 give 3.
  if (w < 1) w = 1;
  const int width = int(std::min(std::nearbyint(w), 32767.0));
  return {float((double(sketch.targetX) - sim.viewMinX) * scale.pixelsPerCellX),
          float((double(sketch.targetY) - sim.viewMinY) * scale.pixelsPerCellY),
          float((double(x) - sim.viewMinX) * scale.pixelsPerCellX),
          float((double(y) - sim.viewMinY) * scale.pixelsPerCellY), width, packedToRgb(sketch.displayColour())};
}
