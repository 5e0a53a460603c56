/*
 * Draws the species tree and turns mouse, wheel and keys into changes of one visible span of ticks
 * and rows. refresh() rebuilds layout_ from the simulation and then fits view_ to it; painting,
 * hit testing and zooming convert between the two through xOf, yOf, tickAt and rowAt. Changes of
 * view_ end in clampView() or come from wholeTree(), which keeps its width and height above zero
 * for the divisions in xOf and yOf. Row numbers hold only until the next layOut(), so selected_
 * and collapsed_ store species ids.
 */
#include "ui/phylogeny_window.h"

#include "core/world.h"
#include "ui/pointed_tooltip.h"
#include "ui/run_control.h"
#include "ui/species_window.h"
#include "ui/time_axis.h"

#include <QContextMenuEvent>
#include <QHash>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr int kMargin = 8;
/// How far from a line the pointer may be and still point at it, in pixels.
constexpr double kReach = 4;
/// A press that moves further than this is a drag, not a click.
constexpr double kDragDistance = 4;
/// Each step of the wheel zooms by this factor.
constexpr double kZoomStep = 1.25;
/// The narrowest view: this many ticks across, this many rows down.
constexpr double kFewestTicks = 10, kFewestRows = 4;
/// A line takes at most this share of its row's height, so that neighbours stay apart.
constexpr double kMostOfRow = 0.8;
const QColor kExtinctColour(150, 150, 150);

// Red lies in the lowest byte, then green, then blue; higher bits are ignored. 0xFF8040 gives red
// 64, green 128 and blue 255.
QColor colourOf(int32_t packed) { return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF); }

/// What one pixel row or column already holds, so that a line hidden by one drawn before it is
/// not drawn at all: with thousands of species most lines share their pixels.
class Coverage {
public:
  explicit Coverage(int size) : spans_(std::size_t(std::max(size, 0)), {INT_MAX, INT_MIN}) {}
  /// Whether [from, to] at `at` adds anything; records it when it does.
  bool adds(int at, int from, int to) {
    if (at < 0 || std::size_t(at) >= spans_.size()) return false;
    auto& [low, high] = spans_[std::size_t(at)];
    if (low > high) {  // nothing drawn here yet
      low = from, high = to;
      return true;
    }
    if (from >= low && to <= high) return false;
    // One span is kept per position. Pieces that touch or overlap merge: 10 to 20 and then 21 to
    // 30 become 10 to 30. Across a gap only the longer is kept, since a merged span would claim
    // the pixels between: after 10 to 20, a piece from 40 to 45 is drawn but not remembered. The
    // worst result is a line drawn twice, not one left out.
    if (to + 1 >= low && from - 1 <= high) low = std::min(low, from), high = std::max(high, to);
    else if (to - from > high - low) low = from, high = to;
    return true;
  }

private:
  std::vector<std::pair<int, int>> spans_;
};

/// Lines of one colour and width, drawn in one call.
struct Batch {
  QColor colour;
  double width = 1;
  QVector<QLineF> lines;
};
}  // namespace

// The window keeps a reference to the simulation, which must outlive it. The closing refresh()
// gives layout_ and view_ their first real values before anything is painted.
PhylogenyWindow::PhylogenyWindow(const Simulation& sim, QWidget* parent) : QWidget(parent, Qt::Window), sim_(sim) {
  setObjectName(QStringLiteral("phylogenyWindow"));
  setWindowTitle(QStringLiteral("Phylogeny"));
  setMinimumSize(320, 200);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  resize(900, 600);
  refresh();
}

void PhylogenyWindow::refresh() {
  layOut();
  if (wholeTreeShown_) view_ = wholeTree();
  else clampView();
  update();
}

void PhylogenyWindow::worldReplaced() {
  // Emptied before refresh(), since layOut() reads it: an id left here would collapse an unrelated
  // species of the new world.
  collapsed_.clear();
  selected_ = 0;
  wholeTreeShown_ = true;
  refresh();
}

void PhylogenyWindow::layOut() { layout_ = phylogenyLayout(sim_.lineage.species.all, sim_.observation.ticks, collapsed_); }

PhylogenyWindow::Span PhylogenyWindow::wholeTree() const {
  const double first = double(layout_.firstTick);
  // The least sizes keep a young or empty world drawable: first and last tick 0 and 3 give a view
  // of 0 to 10, and no rows count as one.
  return {first, std::max(double(layout_.lastTick), first + kFewestTicks), 0, std::max(double(layout_.rows.size()), 1.0)};
}

void PhylogenyWindow::clampView() {
  const Span whole = wholeTree();
  const auto clamp = [](double& first, double& last, double low, double high, double fewest) {
    // The least span is cut to the size of the tree, or the bounds of std::clamp would cross: with
    // 3 rows the limit is 3, not kFewestRows.
    const double span = std::clamp(last - first, std::min(fewest, high - low), high - low);
    // The span slides back inside without changing size: 950 to 1050 in a tree of 0 to 1000
    // becomes 900 to 1000.
    first = std::clamp(first, low, high - span);
    last = first + span;
  };
  clamp(view_.firstTick, view_.lastTick, whole.firstTick, whole.lastTick, kFewestTicks);
  clamp(view_.firstRow, view_.lastRow, whole.firstRow, whole.lastRow, kFewestRows);
}

void PhylogenyWindow::showWholeTree() {
  wholeTreeShown_ = true;
  view_ = wholeTree();
  update();
}

void PhylogenyWindow::zoomAbout(QPointF point, double factor, bool time, bool rows) {
  if (!(factor > 0)) return;
  const QRect area = plotArea();
  const double tick = tickAt(area, point.x()), row = rowAt(area, point.y());
  if (time) {
    // Both ends move towards the tick under the pointer in proportion, so it stays where it is on
    // screen: a view of 0 to 100 zoomed by 2 about 25 becomes 12.5 to 62.5, with 25 still a
    // quarter of the way across. clampView() may shift this at the tree's edges.
    view_.firstTick = tick - (tick - view_.firstTick) / factor;
    view_.lastTick = tick + (view_.lastTick - tick) / factor;
  }
  if (rows) {
    view_.firstRow = row - (row - view_.firstRow) / factor;
    view_.lastRow = row + (view_.lastRow - row) / factor;
  }
  clampView();
  const Span whole = wholeTree();
  wholeTreeShown_ = view_.firstTick <= whole.firstTick && view_.lastTick >= whole.lastTick &&
                    view_.firstRow <= whole.firstRow && view_.lastRow >= whole.lastRow;
  update();
}

void PhylogenyWindow::toggleCollapsed(uint32_t species) {
  if (species == 0) return;
  if (!collapsed_.erase(species)) collapsed_.insert(species);
  refresh();
}

void PhylogenyWindow::setSelectedSpecies(uint32_t species) {
  // Choosing the same species again returns here, so a view panned away from it is not brought
  // back.
  if (species == selected_) return;
  selected_ = species;
  bool opened = false;
  for (uint32_t hiding : collapsedAncestors(sim_.lineage.species.all, species, collapsed_)) opened |= collapsed_.erase(hiding) > 0;
  // A species that was hidden has no row until the layout is rebuilt, so this precedes rowOf().
  if (opened) refresh();
  const int row = layout_.rowOf(species);
  if (row >= 0 && !wholeTreeShown_) {
    // Brought into view at the same zoom, when it is out of it.
    const PhylogenyRow& line = layout_.rows[std::size_t(row)];
    const double rows = view_.lastRow - view_.firstRow, ticks = view_.lastTick - view_.firstTick;
    // Centres the row: with 10 rows in view, row 20 gives 15.5 to 25.5. A row already in view
    // leaves the vertical position alone.
    if (row + 0.5 < view_.firstRow || row + 0.5 > view_.lastRow) view_.firstRow = row + 0.5 - rows / 2, view_.lastRow = view_.firstRow + rows;
    if (double(line.to) < view_.firstTick || double(line.from) > view_.lastTick)
      view_.firstTick = double(line.from) - ticks / 10, view_.lastTick = view_.firstTick + ticks;
    clampView();
  }
  update();
}

QRect PhylogenyWindow::plotArea() const {
  const QFontMetrics metrics = fontMetrics();
  return rect().adjusted(kMargin, metrics.height() + 2 * kMargin, -kMargin, -timeAxisHeight(metrics));
}

double PhylogenyWindow::xOf(const QRect& area, double tick) const {
  return area.left() + (tick - view_.firstTick) / (view_.lastTick - view_.firstTick) * area.width();
}

double PhylogenyWindow::yOf(const QRect& area, double row) const {
  return area.top() + (row - view_.firstRow) / (view_.lastRow - view_.firstRow) * area.height();
}

double PhylogenyWindow::tickAt(const QRect& area, double x) const {
  return view_.firstTick + (x - area.left()) / std::max(area.width(), 1) * (view_.lastTick - view_.firstTick);
}

double PhylogenyWindow::rowAt(const QRect& area, double y) const {
  return view_.firstRow + (y - area.top()) / std::max(area.height(), 1) * (view_.lastRow - view_.firstRow);
}

QPointF PhylogenyWindow::pointOf(uint64_t tick, int row) const {
  const QRect area = plotArea();
  return {xOf(area, double(tick)), yOf(area, row + 0.5)};
}

uint32_t PhylogenyWindow::speciesAt(QPointF point) const {
  const QRect area = plotArea();
  if (layout_.rows.empty() || !QRectF(area).adjusted(-kReach, -kReach, kReach, kReach).contains(point)) return 0;
  const double pitch = area.height() / (view_.lastRow - view_.firstRow);
  // The reach of kReach pixels expressed in rows, plus one for the line's place in mid-row: rows 2
  // pixels high give 3 rows either way. Only these rows are tested, however many the tree has.
  const double reachRows = kReach / pitch + 1;
  const double pointed = rowAt(area, point.y());
  const int first = std::max(0, int(std::floor(pointed - reachRows)));
  const int last = std::min(int(layout_.rows.size()) - 1, int(std::ceil(pointed + reachRows)));
  uint32_t found = 0;
  // Starts beyond the reach so that the first line within it counts; the strict comparison below
  // lets the upper of two equally near lines win.
  double nearest = kReach + 1;
  for (int row = first; row <= last; ++row) {
    const PhylogenyRow& line = layout_.rows[std::size_t(row)];
    if (point.x() < xOf(area, double(line.from)) - kReach || point.x() > xOf(area, double(line.to)) + kReach) continue;
    const double distance = std::abs(yOf(area, row + 0.5) - point.y());
    if (distance <= kReach && distance < nearest) nearest = distance, found = line.species;
  }
  return found;
}

QString PhylogenyWindow::tooltipAt(QPointF point) const {
  const uint32_t id = speciesAt(point);
  const Species* s = id != 0 ? speciesById(sim_, id) : nullptr;
  if (!s) return {};
  const PhylogenyRow& line = layout_.rows[std::size_t(layout_.rowOf(id))];
  const auto when = [](uint64_t tick) { return QStringLiteral("tick %1 (%2)").arg(tick).arg(simulatedTimeText(tick)); };
  QStringList lines;
  lines << QString::fromStdString(speciesName(id)) +
               (s->extinctAtTick ? QStringLiteral(", extinct at %1").arg(when(*s->extinctAtTick)) : QStringLiteral(", living"));
  lines << QStringLiteral("Founded at %1%2")
               .arg(when(s->bornAtTick),
                    line.parent ? QStringLiteral(", branched from %1").arg(QString::fromStdString(speciesName(line.parent)))
                                : QString());
  lines << QStringLiteral("%1 plants and %2 animals alive, at most %3 at once, %4 born")
               .arg(s->plants)
               .arg(s->animals)
               .arg(s->peak)
               .arg(s->members);
  lines << QStringLiteral("Founder's genes: %1").arg(genomeInWords(s->founderGenome));
  if (line.collapsed) lines << QStringLiteral("%1 descendant species hidden: double click to show them").arg(line.hidden);
  return lines.join(QLatin1Char('\n'));
}

QString PhylogenyWindow::summary() const {
  if (layout_.rows.empty()) return QStringLiteral("No species yet: they are known from the first organisms born in this world.");
  return QStringLiteral("%1 species: %2 living, %3 extinct.   Wheel: zoom (Ctrl: rows, Shift: time); drag: pan; "
                        "double click: hide or show descendants; Home: the whole tree.")
      .arg(layout_.rows.size())
      .arg(layout_.living)
      .arg(layout_.extinct);
}

bool PhylogenyWindow::event(QEvent* event) {
  return showPointedTooltip(*this, event, [this](QPointF point) { return tooltipAt(point); }) || QWidget::event(event);
}

void PhylogenyWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  dragging_ = false;
  pressedAt_ = event->position();
  pressedView_ = view_;
}

void PhylogenyWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return;
  const QPointF moved = event->position() - pressedAt_;
  // Until the pointer has gone kDragDistance the press may still be a click; once dragging, coming
  // back near the start does not end the drag.
  if (!dragging_ && std::hypot(moved.x(), moved.y()) < kDragDistance) return;
  dragging_ = true;
  const QRect area = plotArea();
  // The pixels moved as a share of the plot, in ticks: 100 pixels of 400 with 1000 ticks in view
  // make 250, and dragging right shows earlier ticks.
  const double ticks = moved.x() / std::max(area.width(), 1) * (pressedView_.lastTick - pressedView_.firstTick);
  const double rows = moved.y() / std::max(area.height(), 1) * (pressedView_.lastRow - pressedView_.firstRow);
  // Reckoned from the view at the press and not from the last move, so that overshoot cut off by
  // clampView() does not add up and the tree stays under the pointer on the way back.
  view_ = {pressedView_.firstTick - ticks, pressedView_.lastTick - ticks, pressedView_.firstRow - rows,
           pressedView_.lastRow - rows};
  clampView();
  wholeTreeShown_ = false;
  update();
}

void PhylogenyWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  if (dragging_) return;
  const uint32_t species = speciesAt(event->position());
  // Chosen before the callback, so that a listener asking selectedSpecies() gets the new one. A
  // click beside every line passes 0 and clears the choice.
  setSelectedSpecies(species);
  if (speciesClicked) speciesClicked(species);
}

void PhylogenyWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  // The first click of the pair has already chosen the species in mouseReleaseEvent(). pressed_ is
  // not set here, so the second release is no further click.
  if (event->button() == Qt::LeftButton) toggleCollapsed(speciesAt(event->position()));
}

void PhylogenyWindow::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  // Some platforms report the wheel sideways while a modifier is held, so x stands in when y is
  // zero.
  const int steps = delta.y() != 0 ? delta.y() : delta.x();
  if (steps == 0) return;
  const Qt::KeyboardModifiers keys = event->modifiers();
  // Qt reports 120 for one notch of a common wheel, giving a factor of 1.25; 240 gives 1.5625,
  // -120 gives 0.8, and finer devices zoom by fractions of a notch. Ctrl leaves out time and Shift
  // leaves out rows, so both together zoom nothing.
  zoomAbout(event->position(), std::pow(kZoomStep, steps / 120.0), !(keys & Qt::ControlModifier),
            !(keys & Qt::ShiftModifier));
  event->accept();
}

void PhylogenyWindow::keyPressEvent(QKeyEvent* event) {
  const QPointF centre = plotArea().center();
  switch (event->key()) {
    case Qt::Key_Escape:
      setSelectedSpecies(0);
      if (speciesClicked) speciesClicked(0);
      return;
    case Qt::Key_Home: showWholeTree(); return;
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomAbout(centre, kZoomStep); return;
    case Qt::Key_Minus: zoomAbout(centre, 1 / kZoomStep); return;
    default: QWidget::keyPressEvent(event);
  }
}

void PhylogenyWindow::contextMenuEvent(QContextMenuEvent* event) {
  const uint32_t species = speciesAt(event->pos());
  QMenu menu(this);
  if (species != 0) {
    const PhylogenyRow& line = layout_.rows[std::size_t(layout_.rowOf(species))];
    const QString name = QString::fromStdString(speciesName(species));
    // The actions capture the id and not the row: exec() below runs an event loop, in which a
    // refresh could replace layout_ and leave the row reference dangling.
    menu.addAction(QStringLiteral("Choose %1").arg(name), this, [this, species] {
      setSelectedSpecies(species);
      if (speciesClicked) speciesClicked(species);
    });
    if (line.collapsed)
      menu.addAction(QStringLiteral("Show %1 Descendants").arg(line.hidden), this, [this, species] { toggleCollapsed(species); });
    else if (line.subtreeEnd > layout_.rowOf(species) + 1)
      menu.addAction(QStringLiteral("Hide the Descendants of %1").arg(name), this, [this, species] { toggleCollapsed(species); });
    menu.addSeparator();
  }
  menu.addAction(QStringLiteral("Show the Whole Tree"), this, &PhylogenyWindow::showWholeTree);
  menu.exec(event->globalPos());
}

void PhylogenyWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = plotArea();
  const QFontMetrics metrics = fontMetrics();
  painter.setPen(palette().color(QPalette::Text));
  painter.drawText(QRect(kMargin, kMargin, width() - 2 * kMargin, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(summary(), Qt::ElideRight, width() - 2 * kMargin));
  painter.fillRect(area, palette().base());
  painter.save();
  painter.setClipRect(area);
  drawTree(painter, area);
  drawNames(painter, area);
  painter.restore();
  painter.setPen(palette().color(QPalette::Text));
  // Without rows there is no time to label. Otherwise the ticks are held at zero or above, because
  // converting a negative double to an unsigned integer is undefined.
  if (layout_.rows.empty()) drawTimeAxis(painter, area, std::nullopt, 0);
  else drawTimeAxis(painter, area, minutesOfTick(uint64_t(std::max(view_.firstTick, 0.0))), minutesOfTick(uint64_t(std::max(view_.lastTick, 0.0))));
}

// Every row and branch is tested against the view, but only what adds a pixel is drawn: lines
// sharing a pixel row or column with one drawn before are left out, living species before
// extinct ones, so that a tree of tens of thousands of species costs what the window can show.
void PhylogenyWindow::drawTree(QPainter& painter, const QRect& area) const {
  const double pitch = area.height() / (view_.lastRow - view_.firstRow);
  const double widest = std::max(1.0, pitch * kMostOfRow);
  const int firstRow = std::max(0, int(std::floor(view_.firstRow)));
  const int lastRow = std::min(int(layout_.rows.size()), int(std::ceil(view_.lastRow)));
  Coverage rowsDrawn(area.height() + 1), columnsDrawn(area.width() + 1);
  QHash<quint64, Batch> living, extinct;
  const auto add = [&](QHash<quint64, Batch>& batches, const QColor& colour, double width, const QLineF& line) {
    // Colour and width in quarter pixels form the key: 2.25 pixels gives 9, and kThickestLine
    // gives 36, which fits the low eight bits. Lines whose widths round alike share a batch and
    // are drawn in the width of the last one added.
    const quint64 key = quint64(colour.rgb()) << 8 | quint64(std::lround(width * 4));
    Batch& batch = batches[key];
    batch.colour = colour, batch.width = width;
    batch.lines.push_back(line);
  };
  const double left = area.left(), right = area.right() + 1;
  for (const bool extinctPass : {false, true}) {
    for (int row = firstRow; row < lastRow; ++row) {
      const PhylogenyRow& line = layout_.rows[std::size_t(row)];
      if (line.extinct != extinctPass) continue;
      const double x0 = std::max(xOf(area, double(line.from)), left), x1 = std::min(xOf(area, double(line.to)), right);
      if (x1 < left || x0 > right) continue;
      const double y = yOf(area, row + 0.5);
      const int pixelRow = int(y) - area.top();
      if (!rowsDrawn.adds(pixelRow, int(x0), int(std::ceil(x1)))) continue;
      const QColor colour = extinctPass ? kExtinctColour : colourOf(line.colour);
      add(extinctPass ? extinct : living, colour, std::clamp(line.thickness, 1.0, widest), QLineF(x0, y, std::max(x1, x0 + 1), y));
    }
  }
  // Branches: each species' line joins its parent's where it was founded.
  for (int row = 0; row < int(layout_.rows.size()); ++row) {
    const PhylogenyRow& line = layout_.rows[std::size_t(row)];
    if (line.parentRow < 0) continue;
    const double x = xOf(area, double(line.from));
    if (x < left || x > right) continue;
    if (row < view_.firstRow - 1 || line.parentRow > view_.lastRow) continue;
    const double top = std::max(yOf(area, line.parentRow + 0.5), double(area.top()));
    const double bottom = std::min(yOf(area, row + 0.5), double(area.bottom() + 1));
    if (bottom - top < 1) continue;  // within the parent's own pixel row
    if (!columnsDrawn.adds(int(x) - area.left(), int(top), int(std::ceil(bottom)))) continue;
    add(line.extinct ? extinct : living, line.extinct ? kExtinctColour : colourOf(line.colour), 1, QLineF(x, top, x, bottom));
  }
  for (const QHash<quint64, Batch>* batches : {&extinct, &living})
    for (const Batch& batch : *batches) {
      painter.setPen(QPen(batch.colour, batch.width, Qt::SolidLine, Qt::FlatCap));
      painter.drawLines(batch.lines);
    }
  // Drawn again over everything, because its line may have been left out as covered. The wider
  // stroke below in the text colour leaves an outline of 2 pixels around it.
  const int chosen = layout_.rowOf(selected_);
  if (chosen >= 0) {
    const PhylogenyRow& line = layout_.rows[std::size_t(chosen)];
    const double y = yOf(area, chosen + 0.5), x0 = xOf(area, double(line.from)), x1 = std::max(xOf(area, double(line.to)), x0 + 1);
    const double width = std::clamp(line.thickness, 1.0, widest);
    painter.setPen(QPen(palette().color(QPalette::Text), width + 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QLineF(x0, y, x1, y));
    painter.setPen(QPen(line.extinct ? kExtinctColour : colourOf(line.colour), width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QLineF(x0, y, x1, y));
  }
}

/// Names beside the lines' ends: every visible line's once the rows are tall enough to read them,
/// otherwise the thickest lines' where their names do not overlap; and always the chosen species'.
void PhylogenyWindow::drawNames(QPainter& painter, const QRect& area) const {
  const QFontMetrics metrics = fontMetrics();
  const double pitch = area.height() / (view_.lastRow - view_.firstRow);
  const int firstRow = std::max(0, int(std::floor(view_.firstRow)));
  const int lastRow = std::min(int(layout_.rows.size()), int(std::ceil(view_.lastRow)));
  QColor backing = palette().color(QPalette::Base);
  backing.setAlpha(200);
  std::vector<QRectF> placed;
  const auto name = [&](int row, bool mayOverlap) {
    const PhylogenyRow& line = layout_.rows[std::size_t(row)];
    QString text = QString::fromStdString(speciesName(line.species));
    if (line.collapsed) text += QStringLiteral(" (+%1)").arg(line.hidden);
    const double width = metrics.horizontalAdvance(text) + 2;
    // Beside the line's end, or over the line's last stretch where that end is the view's edge.
    const double x = std::min(std::max(xOf(area, double(line.to)), double(area.left())) + line.thickness / 2 + 3,
                              area.right() + 1 - width);
    // Held inside the area so that the name of a row cut by the edge, or of a chosen species out
    // of view, is still whole.
    const double top = std::clamp(yOf(area, row + 0.5) - metrics.height() / 2.0, double(area.top()),
                                  double(area.bottom() + 1 - metrics.height()));
    const QRectF box(x, top, width, metrics.height());
    // Only names that must not overlap are tested, but all that are written are recorded in
    // placed, so later ones keep clear of the chosen name.
    if (!mayOverlap && std::any_of(placed.begin(), placed.end(), [&](const QRectF& r) { return r.intersects(box); }))
      return;
    placed.push_back(box);
    painter.fillRect(box, backing);
    painter.setPen(line.extinct ? kExtinctColour : palette().color(QPalette::Text));
    painter.drawText(box, Qt::AlignCenter, text);
  };
  const int chosen = layout_.rowOf(selected_);
  if (chosen >= 0) name(chosen, true);  // first, so that no other name covers it
  if (pitch >= metrics.height()) {
    for (int row = firstRow; row < lastRow; ++row)
      if (row != chosen) name(row, true);
  } else {
    std::vector<int> thickest;
    for (int row = firstRow; row < lastRow; ++row)
      if (xOf(area, double(layout_.rows[std::size_t(row)].to)) >= area.left()) thickest.push_back(row);
    // As many names as fit one above another: 400 pixels with text 16 high give 25. Only that many
    // need sorting, which spares the full sort of a large tree.
    const std::size_t most = std::size_t(std::max(area.height() / metrics.height(), 1));
    std::partial_sort(thickest.begin(), thickest.begin() + std::ptrdiff_t(std::min(most, thickest.size())), thickest.end(),
                      [&](int a, int b) { return layout_.rows[std::size_t(a)].thickness > layout_.rows[std::size_t(b)].thickness; });
    // Thickest first, so a thinner species gives way where names collide; no replacement is
    // sought, so fewer names than this limit may appear.
    for (std::size_t k = 0; k < std::min(most, thickest.size()); ++k)
      if (thickest[k] != chosen) name(thickest[k], false);
  }
}
