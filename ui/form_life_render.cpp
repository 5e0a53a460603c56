// Drawing the world view: the repaint, one organism's stroke, and the colour scheme.

#include "core/numbers.h"
#include "core/repaint.h"
#include "core/world.h"
#include "ui/form_life.h"
#include "ui/palette.h"
#include "ui/stroke_raster.h"
#include "ui/view_menu.h"
#include "ui/world_view.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {
QRgb packedToRgb(int32_t packed) { return qRgb(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF); }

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

// The walk only works out each displayed organism's stroke; the strokes are drawn after it, in
// the same order. Reading an organism's record waits on memory: with only light work between
// them the walk's reads overlap, where drawing between them would make each one wait in turn.
void formLife::drawGrid() {
  strokes_.clear();
  repaintWalk(sim_, [this](float x, float y) { queueItem(x, y); });
  drawQueuedStrokes();
  showCounts();
  picLife->update();
}

void formLife::DrawItemXY(float x, float y) {
  strokes_.clear();
  queueItem(x, y);
  drawQueuedStrokes();
}

void formLife::drawQueuedStrokes() {
  QImage& picture = picLife->picture();
  for (const Stroke& stroke : strokes_) drawStroke(picture, stroke);
}

void formLife::queueItem(float x, float y) {
  if (!insideWorld(x, y)) return;
  const LifeCell& cell = cellAtIndex(sim_, int(std::nearbyint(x)), int(std::nearbyint(y)));
  if (!cell.isAlive()) return;
  double w = double(sim_.zoomFactor) * cell.bodySize;
  if (w < 1) w = 1;
  const int width = int(std::min(std::nearbyint(w), 32767.0));
  const QRgb colour = packedToRgb(cell.displayColour);
  // A stroke from the target point to the position; a position whose cell lies beyond the
  // world was returned above, so the area beyond the world stays empty.
  const float fromX = float((double(cell.targetX) - sim_.viewMinX) * pixelsPerCellX);
  const float fromY = float((double(cell.targetY) - sim_.viewMinY) * pixelsPerCellY);
  const float toX = float((double(x) - sim_.viewMinX) * pixelsPerCellX);
  const float toY = float((double(y) - sim_.viewMinY) * pixelsPerCellY);
  strokes_.push_back({fromX, fromY, toX, toY, width, colour});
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
  showCounts();
  picLife->clear();
  drawGrid();
  viewMenu->afterScheduledRepaint();
}
