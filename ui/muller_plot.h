#pragma once
// The Muller plot of the window "Species": each species' share of the population over simulated
// time, a band in its colour nested in its parent species' band. Only the largest species have a
// band of their own, named beside the plot (or in it, once it has died out); the smaller ones are
// drawn in their ancestor's band or the others' band. The pointer's tooltip names the band under
// it; a click chooses its species.

#include "ui/muller_layout.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <string>

class MullerPlot : public QWidget {
  Q_OBJECT
public:
  explicit MullerPlot(QWidget* parent = nullptr);

  /// Lays the samples out afresh, at most one column per pixel of the plot's width, and redraws.
  /// The plot reads both again when the chosen species changes: they must outlive it or the
  /// next call.
  void showHistory(const std::vector<Species>& species, const std::vector<SpeciesSample>& samples);
  /// Outlines this species' band (0 for none), giving it a band of its own when it has none.
  void setSelectedSpecies(uint32_t species);

  /// The species whose own part of a band lies under a point of the widget, 0 for none.
  uint32_t speciesAt(QPointF point) const;
  /// The widget point of a share (0..1) at a tick, as the plot draws it.
  QPointF pointOf(uint64_t tick, double share) const;
  /// What the tooltip says at a point; empty over no species.
  QString tooltipAt(QPointF point) const;
  const MullerLayout& layout() const { return layout_; }
  /// Where the bands are drawn, inside the axes.
  QRect plotArea() const;

  /// A left click chose a species (0: a click beside every band).
  std::function<void(uint32_t species)> speciesClicked;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  QPointF pointIn(const QRect& area, uint64_t tick, double share) const;
  std::size_t columnAt(double x) const;
  double minutesAt(std::size_t column) const;
  void drawAxes(class QPainter& painter) const;
  void drawLabels(class QPainter& painter, const QRect& area) const;
  /// The band under a point, kOtherSpecies included.
  uint32_t bandAt(QPointF point) const;
  void layOut();
  void placeLabels();

  /// Where a band's name goes: the middle of the widest stretch of its own part, over the whole
  /// plot and in its last column.
  struct Label {
    std::size_t column = 0;
    double middle = 0, height = 0;  ///< shares
    double endMiddle = -1;          ///< share; -1: none of it lives now
  };

  const std::vector<Species>* species_ = nullptr;  ///< the world's, as last shown
  const std::vector<SpeciesSample>* samples_ = nullptr;
  MullerLayout layout_;
  std::vector<Label> labels_;  ///< each band's
  std::vector<QColor> colours_;  ///< each band's
  uint32_t selected_ = 0;
};
