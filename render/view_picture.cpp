/*
 * Keeps an off-screen pixel buffer and runs the simulation's repaint walk, handing that walk to
 * the stroke drawer only when a picture is wanted.
 */
#include "render/view_picture.h"

#include "render/palette.h"
#include "render/view_scale.h"

#include <algorithm>

// pixels_ is sized from the clamped members, so width_ and height_ must stay declared before it.
ViewPicture::ViewPicture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(std::size_t(width_) * std::size_t(height_), opaqueRgb(0, 0, 0)) {}

void ViewPicture::repaint(Simulation& sim, bool draw, bool inSpeciesColour) {
  if (!draw) {
    repaintWalk(sim, {});
    return;
  }
  std::fill(pixels_.begin(), pixels_.end(), paletteColours(sim).background);
  const StrokeTarget target{pixels_.data(), width_, width_, height_};
  strokes_.draw(sim, viewScaleFor(sim, width_, height_), inSpeciesColour, target,
                [&](const DrawItem& drawItem) { repaintWalk(sim, drawItem); });
}
