/*
 * Turns an organism's sketch and cell into a stroke in view pixels, shifting both ends by the
 * view's corner before scaling, and picks its colour from the sketch or its species.
 */
#include "render/organism_stroke.h"

#include "core/lineage.h"
#include "core/world.h"

#include <algorithm>
#include <cmath>

namespace {
// Red sits in the lowest byte here but above green and blue in Rgb: 0x0000FF becomes 0xFFFF0000.
Rgb packedToRgb(int32_t packed) { return opaqueRgb(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF); }

int32_t speciesColour(const Simulation& sim, float x, float y, int32_t displayColour) {
  const Species* species = speciesById(sim, speciesAt(sim, x, y));
  return species ? species->colour : displayColour;
}
}  // namespace

Stroke organismStroke(const Simulation& sim, const ViewScale& scale, float x, float y, const Sketch& sketch,
                      bool inSpeciesColour) {
  double w = double(sim.zoomFactor) * sketch.bodySize;
  if (w < 1) w = 1;
  // Capped before the conversion, since a double too large for int has no defined result.
  const int width = int(std::min(std::nearbyint(w), 32767.0));
  return {float((double(sketch.targetX) - sim.viewMinX) * scale.pixelsPerCellX),
          float((double(sketch.targetY) - sim.viewMinY) * scale.pixelsPerCellY),
          float((double(x) - sim.viewMinX) * scale.pixelsPerCellX),
          float((double(y) - sim.viewMinY) * scale.pixelsPerCellY), width,
          packedToRgb(inSpeciesColour ? speciesColour(sim, x, y, sketch.displayColour()) : sketch.displayColour())};
}
