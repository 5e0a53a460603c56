#pragma once
// The strokes of one drawing of the world view: gathered from the list walk in list order, then
// drawn in one go, so that drawing can ask for the picture rows of the strokes ahead. The window's
// view and an off-screen picture draw with it alike.

#include "core/repaint.h"
#include "render/stroke_raster.h"
#include "render/view_scale.h"

#include <functional>
#include <vector>

class ViewStrokes {
public:
  /// Draws into `target` the strokes of the live organisms `walk` hands to its drawing callback, in
  /// their display colours or, with `inSpeciesColour`, their species' colours.
  void draw(const Simulation& sim, const ViewScale& scale, bool inSpeciesColour, const StrokeTarget& target,
            const std::function<void(const DrawItem&)>& walk);

private:
  StrokeRaster raster_;
  std::vector<Stroke> strokes_;  ///< the strokes of one drawing, in list order
};
