// Drawing the world view: the repaint, one organism's stroke, and the colour scheme.

#include "core/numbers.h"
#include "core/repaint.h"
#include "core/world.h"
#include "ui/form_life.h"
#include "ui/organism_stroke.h"
#include "ui/palette.h"
#include "ui/run_control.h"
#include "ui/stroke_raster.h"
#include "ui/view_menu.h"
#include "ui/world_view.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {
void setLabelColours(QLabel* label, QRgb background, QRgb text) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, QColor(background));
  palette.setColor(QPalette::WindowText, QColor(text));
  label->setPalette(palette);
}
}  // namespace

void formLife::showCounts() {
  lblPlantCount->setText(QString::fromStdString(labelNumberText(sim_.plantCount)));
  lblAntCount->setText(QString::fromStdString(labelNumberText(sim_.animalCount)));
}

// The walk works out the strokes and they are drawn after it, in the same order, so that the
// drawing can ask for the image rows of the strokes ahead.
void formLife::drawGrid() {
  // Every listed position lies inside the world.
  drawStrokesOf([this](const DrawItem& draw) { repaintWalk(sim_, draw); });
}

void formLife::drawStrokesOf(const std::function<void(const DrawItem&)>& walk) {
  strokes_.clear();
  walk([this](float x, float y, const Sketch& sketch) { queueStroke(x, y, sketch); });
  strokeRaster_.drawAll(StrokeTarget(picLife->picture()), strokes_);
  showCounts();
  picLife->update();
}

// A position whose cell lies beyond the world draws nothing, so the area beyond the world stays
// empty.
void formLife::DrawItemXY(float x, float y) {
  if (!insideWorld(x, y)) return;
  strokes_.clear();
  queueStroke(x, y, sketchOf(cellAt(sim_, x, y)));
  strokeRaster_.drawAll(StrokeTarget(picLife->picture()), strokes_);
}

// A stroke from the target point to the position.
void formLife::queueStroke(float x, float y, const Sketch& sketch) {
  if (sketch.alive()) strokes_.push_back(organismStroke(sim_, ViewScale{pixelsPerCellX, pixelsPerCellY}, x, y, sketch));
}

void formLife::applyPalette() {
  const PaletteColours colours = paletteColours(ruleChecked(sim_, Rule::InvertRed), ruleChecked(sim_, Rule::InvertGreen),
                                                ruleChecked(sim_, Rule::InvertBlue));
  picLife->setBackgroundColour(colours.background);
  QPalette palette = centralWidget()->palette();
  palette.setColor(QPalette::Window, QColor(colours.background));
  centralWidget()->setPalette(palette);
  for (QLabel* label : {lblAntCountLbl, lblPlantCountLbl, lblAntCount, lblPlantCount})
    setLabelColours(label, colours.background, colours.text);
}

void formLife::repaintView() {
  // A fast run walks the list at every repaint, as the world's dynamics need, but draws less often.
  const bool draw = runControl->drawingDue();
  if (draw) {
    const auto start = runControl->wallTime();
    showCounts();
    picLife->clear();
    drawGrid();
    runControl->drawingTook(runControl->wallTime() - start);
  } else {
    repaintWalk(sim_, {});
  }
  viewMenu->afterScheduledRepaint(draw);
}
