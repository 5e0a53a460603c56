/*
 * Draws strokes into the view's picture at a stored scale, so updateDrawingScale must run after a
 * size change and before drawStrokesOf, which ends by asking the view to repaint.
 */
#include "ui/view_painter.h"

#include "ui/image_target.h"
#include "ui/world_view.h"

ViewPainter::ViewPainter(Simulation& sim, WorldView& view) : sim_(sim), view_(view) {}

void ViewPainter::updateDrawingScale() { scale_ = viewScaleFor(sim_, view_.innerWidth(), view_.innerHeight()); }

void ViewPainter::drawStrokesOf(const std::function<void(const DrawItem&)>& walk) {
  strokes_.draw(sim_, scale_, colourBySpecies_, strokeTargetOf(view_.picture()), walk);
  view_.update();
}

PaletteColours ViewPainter::applyPalette() {
  const PaletteColours colours = paletteColours(sim_);
  view_.setBackgroundColour(colours.background);
  return colours;
}
