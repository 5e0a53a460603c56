#pragma once
// The Muller plot of the window "Species": each species' share of the population over simulated
// time, a band in its colour nested in its parent species' band. The pointer's tooltip names the
// species under it; a click chooses it.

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
  void showHistory(const std::vector<Species>& species, const std::vector<SpeciesSample>& samples);
  /// Outlines this species' band (0 for none).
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

  MullerLayout layout_;
  std::vector<QColor> colours_;  ///< each band's
  uint32_t selected_ = 0;
};
