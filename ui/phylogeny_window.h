#pragma once
// The window "Phylogeny": the species tree over simulated time. One line per species from its
// founding to its extinction or now, as thick as its peak, living species in their colours and
// extinct ones grey, each branching off its parent's line where it was founded. The wheel zooms,
// a drag pans, a double click collapses or opens a species' descendants; pointing names a
// species and a click chooses it. The window reads the world and changes nothing of it.

#include "ui/phylogeny_layout.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <unordered_set>

class QPainter;
struct Simulation;

class PhylogenyWindow : public QWidget {
  Q_OBJECT
public:
  explicit PhylogenyWindow(const Simulation& sim, QWidget* parent = nullptr);

  /// Lays the species out again as they are now, keeping the part of the tree in view (the
  /// whole tree while the user has not zoomed).
  void refresh();
  /// Another world is shown: its species share the ids but nothing else, so nothing stays
  /// chosen or collapsed, and the whole tree is shown.
  void worldReplaced();
  /// Marks a species as chosen (0: none), opening the collapsed species that hide it and bringing
  /// its line into view; tells nobody.
  void setSelectedSpecies(uint32_t species);
  uint32_t selectedSpecies() const { return selected_; }
  /// Hides or shows the descendants of a species.
  void toggleCollapsed(uint32_t species);
  /// Shows the whole tree.
  void showWholeTree();
  /// Zooms by `factor` (above 1: in) about a point of the widget, in time, in rows or both.
  void zoomAbout(QPointF point, double factor, bool time = true, bool rows = true);

  /// The species whose line lies under a point (within a few pixels), 0 for none.
  uint32_t speciesAt(QPointF point) const;
  /// The widget point of a tick on a row's line.
  QPointF pointOf(uint64_t tick, int row) const;
  /// What the tooltip says at a point; empty over no species.
  QString tooltipAt(QPointF point) const;
  const PhylogenyLayout& layout() const { return layout_; }
  /// Where the tree is drawn, above the time axis.
  QRect plotArea() const;
  /// The line above the tree: how many species it shows.
  QString summary() const;

  /// A click chose a species (0: a click beside every line, or Escape).
  std::function<void(uint32_t species)> speciesClicked;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  /// The visible part of the tree: ticks across, rows down (row n's line at n + 0.5).
  struct Span {
    double firstTick = 0, lastTick = 1, firstRow = 0, lastRow = 1;
  };
  void layOut();
  Span wholeTree() const;
  /// Keeps the view inside the tree and no narrower than a few ticks and rows.
  void clampView();
  double xOf(const QRect& area, double tick) const;
  double yOf(const QRect& area, double row) const;
  double tickAt(const QRect& area, double x) const;
  double rowAt(const QRect& area, double y) const;
  void drawTree(QPainter& painter, const QRect& area) const;
  void drawNames(QPainter& painter, const QRect& area) const;

  const Simulation& sim_;
  std::unordered_set<uint32_t> collapsed_;
  PhylogenyLayout layout_;
  Span view_;
  bool wholeTreeShown_ = true;  ///< the view follows the tree as it grows until the user zooms or pans
  uint32_t selected_ = 0;
  QPointF pressedAt_;
  Span pressedView_;
  bool dragging_ = false, pressed_ = false;
};
