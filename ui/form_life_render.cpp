// Drawing the world view through the view painter: the repaint, a world just opened, the
// counters and the colour scheme.

#include "core/numbers.h"
#include "core/repaint.h"
#include "core/world.h"
#include "ui/form_life.h"
#include "ui/movie_recording.h"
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

void formLife::showCounts(int32_t plants, int32_t animals) {
  lblPlantCount->setText(QString::fromStdString(labelNumberText(plants)));
  lblAntCount->setText(QString::fromStdString(labelNumberText(animals)));
}

// Every listed position lies inside the world.
void formLife::drawGrid() {
  painter_->drawStrokesOf([this](const DrawItem& draw) { repaintWalk(sim_, draw); });
  showCounts(sim_.plantCount, sim_.animalCount);
}

void formLife::showOpenedWorld() {
  worldStarted_ = true;
  for (const RuleInfo& info : ruleTable()) ruleItems_[int(info.rule)]->setChecked(sim_.rules[info.rule]);
  showZoomItem();
  applyPalette();
  picLife->setBorderSingle(false);
  drawWorldAsItStands();
  viewMenu->worldReplaced();
  runControl->clearNotice();
  tmrMultiTask->start();
}

// What the next repaint will draw, without its walk: the list's cursor and the simulation's
// counters stay as they are; the labels show the organisms drawn.
void formLife::drawWorldAsItStands() {
  painter_->updateDrawingScale();
  picLife->clear();
  int32_t plants = 0, animals = 0;
  const LiveList& list = sim_.liveList;
  painter_->drawStrokesOf([&](const DrawItem& draw) {
    const auto visit = [&](int x, int y, const Sketch& sketch) {
      if (!insideActiveWindow(sim_, float(x), float(y))) return;
      draw(float(x), float(y), sketch);
      if (sketch.alive()) ++(sketch.animal() ? animals : plants);
    };
    // A world just started has no current entry yet: its list is drawn from the start.
    if (list.cursor >= 1 && list.cursor <= list.textLength()) list.forEachSketchAfterCurrent(visit);
    else list.forEach([&](int x, int y) { visit(x, y, *list.sketchAt(x, y)); });
  });
  showCounts(plants, animals);
}

void formLife::showStillWorld() {
  noteChange();
  if (tmrMultiTask->isActive() && !runControl->paused()) return;  // the next tick draws it
  drawWorldAsItStands();
  runControl->refreshStatus();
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
  // A fast run walks the list at every repaint, as the world's dynamics need, but draws less often;
  // a movie's frame that is due is drawn in any case, so that it shows the world as it is now.
  const bool frameDue = movieRecording->frameDue();
  const bool draw = runControl->drawingDue() || frameDue;
  if (draw) {
    const auto start = runControl->wallTime();
    picLife->clear();
    drawGrid();
    runControl->drawingTook(runControl->wallTime() - start);
  } else {
    repaintWalk(sim_, {});
  }
  viewMenu->afterScheduledRepaint(draw);
  movieRecording->afterRepaint(draw);
}
