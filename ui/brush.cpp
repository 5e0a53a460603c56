/*
 * Turns left-button presses, moves and releases into strokes that copy the clipboard organism onto
 * cells or remove organisms from them. press opens stroke_ and paints at once, drag paints while a
 * stroke is open, and release closes it and reports the total. paint reads radius and density
 * afresh, so a new setting counts from the next step. changed runs after a step that altered
 * something, strokeEnded at most once a stroke.
 */
#include "ui/brush.h"

#include "core/world.h"
#include "organisms/put_down.h"
#include "ui/pointer_actions.h"
#include "ui/text_input_dialogs.h"
#include "ui/view_painter.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <cmath>
#include <vector>

namespace {
constexpr double kLargestBrushRadius = 50;  ///< cells
constexpr double kSmallestDensity = 0.01;

/// A typed number within [low, high], or nothing.
std::optional<double> typedWithin(const QString& text, double low, double high) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value) || value < low || value > high) return std::nullopt;
  return value;
}
}  // namespace

Brush::Brush(const Parts& parts)
    : QObject(&parts.window), sim_(parts.sim), painter_(parts.painter), clipboard_(parts.clipboard),
      clipboardId_(parts.clipboardId), dialogs_(parts.dialogs) {
  menu = parts.window.menuBar()->addMenu(QStringLiteral("&Tools"));
  brushItem = menu->addAction(QStringLiteral("&Brush"));
  eraserItem = menu->addAction(QStringLiteral("&Eraser"));
  menu->addSeparator();
  settingsItem = menu->addAction(QStringLiteral("Brush &Settings…"));
  for (QAction* item : {brushItem, eraserItem}) item->setCheckable(true);
  brushItem->setToolTip(QStringLiteral("A left drag puts copies of the clipboard organism on empty cells"));
  eraserItem->setToolTip(QStringLiteral("A left drag removes the organisms under the brush"));
  // One brush at a time; both off gives the left click its own meaning again.
  connect(brushItem, &QAction::toggled, this, [this](bool on) { if (on) eraserItem->setChecked(false); });
  // Unchecking the other item fires its toggled with on false, which does nothing, so the two
  // handlers cannot chase each other.
  connect(eraserItem, &QAction::toggled, this, [this](bool on) { if (on) brushItem->setChecked(false); });
  connect(settingsItem, &QAction::triggered, this, &Brush::askSettings);
}

bool Brush::active() const { return brushItem->isChecked() || eraserItem->isChecked(); }

void Brush::press(QPointF pixel) {
  if (!active()) return;
  float wx = 0, wy = 0;
  pointerWorldPosition(sim_, painter_.drawingScale(), float(pixel.x()), float(pixel.y()), wx, wy);
  // The tool is fixed here: switching items in mid-stroke does not turn brushing into erasing.
  stroke_ = Stroke{wx, wy, eraserItem->isChecked(), 0, {}};
  paint(pixel);
}

void Brush::drag(QPointF pixel) {
  if (stroke_) paint(pixel);
}

void Brush::release() {
  if (!stroke_) return;
  const Stroke done = std::move(*stroke_);
  // Moving the value out leaves the optional engaged; the reset comes before strokeEnded so that
  // the callback finds stroking() false.
  stroke_.reset();
  if (done.count == 0) return;
  const QString where = QStringLiteral("%1, %2").arg(done.x).arg(done.y);
  strokeEnded(done.erasing ? QStringLiteral("Erased %1 organisms around %2").arg(done.count).arg(where)
                           : QStringLiteral("Brushed %1 copies around %2").arg(done.count).arg(where));
}

void Brush::paint(QPointF pixel) {
  float wx = 0, wy = 0;
  pointerWorldPosition(sim_, painter_.drawingScale(), float(pixel.x()), float(pixel.y()), wx, wy);
  // Beyond the world's edges the brush does nothing, as a click there does nothing.
  if (!insideWorld(wx, wy)) return;
  std::vector<int> cells;
  // A cell is marked done whether or not it gets a copy. At density 0.25 a cell passed over stays
  // so however often the drag crosses it; otherwise overlapping steps would fill the stroke beyond
  // the density.
  for (int cell : cellsWithin(int(wx), int(wy), radius))
    if (stroke_->cellsDone.insert(cell).second) cells.push_back(cell);
  const int count = stroke_->erasing ? removeOrganisms(sim_, cells) : spreadCopies(sim_, clipboard_, cells, density, clipboardId_);
  stroke_->count += count;
  if (count > 0) changed();
}

void Brush::askSettings() {
  const QString typedRadius = dialogs_.askText(QStringLiteral("Brush Settings"),
                                               QStringLiteral("Radius of the brush in cells (0 to %1):").arg(kLargestBrushRadius),
                                               QString::number(radius));
  // An empty answer ends the questions; one out of range, such as 60, keeps the radius and still
  // goes on to the density.
  if (typedRadius.isEmpty()) return;
  if (const auto value = typedWithin(typedRadius, 0, kLargestBrushRadius)) radius = *value;
  const QString typedDensity = dialogs_.askText(
      QStringLiteral("Brush Settings"),
      QStringLiteral("Density: the share of the empty cells under the brush that get a copy (%1 to 1):").arg(kSmallestDensity),
      QString::number(density));
  if (const auto value = typedWithin(typedDensity, kSmallestDensity, 1)) density = *value;
}
