/*
 * Skips the sketches that are not alive, turns the others into strokes and hands the whole batch
 * to the raster once the walk has ended.
 */
#include "render/view_strokes.h"

#include "core/sketch.h"
#include "render/organism_stroke.h"

void ViewStrokes::draw(const Simulation& sim, const ViewScale& scale, bool inSpeciesColour,
                       const StrokeTarget& target, const std::function<void(const DrawItem&)>& walk) {
  // Clearing keeps the vector's capacity for the next drawing.
  strokes_.clear();
  walk([&](float x, float y, const Sketch& sketch) {
    if (sketch.alive()) strokes_.push_back(organismStroke(sim, scale, x, y, sketch, inSpeciesColour));
  });
  raster_.drawAll(target, strokes_);
}
