#include "ui/view_painter.h"

#include "core/sketch.h"
#include "core/world.h"
#include "ui/organism_stroke.h"
#include "ui/world_view.h"

ViewPainter::ViewPainter(Simulation& sim, WorldView& view) : sim_(sim), view_(view) {}

void ViewPainter::updateDrawingScale() {
  scale_.pixelsPerCellX = double(view_.innerWidth()) / kWorldWidth * sim_.zoomFactor;
  scale_.pixelsPerCellY = double(view_.innerHeight()) / kWorldHeight * sim_.zoomFactor;
}

void ViewPainter::drawStrokesOf(const std::function<void(const DrawItem&)>& walk) {
  strokes_.clear();
  walk([this](float x, float y, const Sketch& sketch) { DrawItemXY(x, y, sketch); });
  raster_.drawAll(StrokeTarget(view_.picture()), strokes_);
  view_.update();
}

void ViewPainter::DrawItemXY(float x, float y, const Sketch& sketch) {
  if (sketch.alive()) strokes_.push_back(organismStroke(sim_, scale_, x, y, sketch, colourBySpecies_));
}

PaletteColours ViewPainter::applyPalette() {
  const PaletteColours colours = paletteColours(ruleChecked(sim_, Rule::InvertRed), ruleChecked(sim_, Rule::InvertGreen),
                                                ruleChecked(sim_, Rule::InvertBlue));
  view_.setBackgroundColour(colours.background);
  return colours;
}
