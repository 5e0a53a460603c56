// Drawing the world view through the view painter: the repaint, a world just opened, the
// counters and the colour scheme.

#include "core/numbers.h"
#include "core/repaint.h"
#include "core/world.h"
#include "ui/form_life.h"
#include "ui/run_control.h"
#include "ui/view_menu.h"
#include "ui/view_painter.h"
#include "ui/world_view.h"
#include "ui/zoom.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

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

// Every listed position lies inside the world.
void formLife::drawGrid() {
  painter_->drawStrokesOf([this](const DrawItem& draw) { repaintWalk(sim_, draw); });
  showCounts();
}

void formLife::showOpenedWorld() {
  worldStarted_ = true;
  for (const RuleInfo& info : ruleTable()) ruleItems_[int(info.rule)]->setChecked(sim_.rules[info.rule]);
  showZoomItem();
  applyPalette();
  picLife->setBorderSingle(false);
  drawLoadedWorld();
  viewMenu->worldReplaced();
  tmrMultiTask->start();
}

// What the next repaint will draw, without its walk: the cursor and counters stay as loaded.
void formLife::drawLoadedWorld() {
  painter_->updateDrawingScale();
  picLife->clear();
  painter_->drawStrokesOf([this](const DrawItem& draw) {
    sim_.liveList.forEachSketchAfterCurrent([&](int x, int y, const Sketch& sketch) {
      if (insideActiveWindow(sim_, float(x), float(y))) draw(float(x), float(y), sketch);
    });
  });
  showCounts();
}

void formLife::applyPalette() {
  const PaletteColours colours = painter_->applyPalette();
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
