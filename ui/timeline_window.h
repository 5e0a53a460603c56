#pragma once
// The window "Timeline": the population over the run with a mark for each keyframe kept on the
// way to where the world stands (hovering a mark shows the view as it was there), the branches as
// a small tree, and what the keyframes take. Clicking or dragging to a moment (on release) takes
// the world there; clicking a branch's end takes it to that branch's latest keyframe.

#include "core/population_history.h"

#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;
class TimeMachine;
struct Simulation;

/// The drawing of the Timeline: the curve and its marks above, the branch tree below.
class TimelineChart : public QWidget {
  Q_OBJECT
public:
  TimelineChart(TimeMachine& machine, const Simulation& sim, QWidget* parent);

  /// The ticks the chart spans: from 0 to the furthest any branch reached.
  uint64_t lastTick() const;
  int xOfTick(uint64_t tick) const;
  uint64_t tickAtX(int x) const;
  /// The branches from top to bottom: each below its parent, after its parent's earlier children.
  std::vector<uint32_t> branchRows() const;
  /// Where a branch's end is drawn (a click there takes the world to it); none for no such branch.
  std::optional<QPoint> branchEndPoint(uint32_t branch) const;
  /// The tick a drag would go to, shown while the button is held.
  std::optional<uint64_t> draggedTick() const { return dragged_; }
  /// The small picture shown while a keyframe's mark is hovered.
  QLabel* thumbnail() const { return thumbnail_; }
  /// The population curve of the future the world went back from, beyond where it stands now;
  /// empty when it stands at the end of its branch.
  std::vector<PopulationSample> leftFuture() const;
  /// Simulated seconds between two labels of the time axis.
  double timeLabelStep() const;
  /// The keyframe mark under a pixel, if any: its branch and tick.
  std::optional<std::pair<uint32_t, uint64_t>> markAt(QPoint pixel) const;

protected:
  void paintEvent(class QPaintEvent* event) override;
  void mousePressEvent(class QMouseEvent* event) override;
  void mouseMoveEvent(class QMouseEvent* event) override;
  void mouseReleaseEvent(class QMouseEvent* event) override;
  void leaveEvent(class QEvent* event) override;

private:
  int curveBottom() const;
  int rowY(int row) const;
  std::optional<uint32_t> branchEndAt(QPoint pixel) const;
  void showThumbnail(QPoint pixel);
  void paintCurve(class QPainter& painter) const;
  void paintTimeAxis(class QPainter& painter) const;
  void paintTree(class QPainter& painter) const;

  TimeMachine& machine_;
  const Simulation& sim_;
  std::optional<uint64_t> dragged_;
  QLabel* thumbnail_;
};

class TimelineWindow : public QWidget {
  Q_OBJECT
public:
  TimelineWindow(TimeMachine& machine, const Simulation& sim, QWidget* parent = nullptr);

  /// Reads the keyframes, branches and history again and redraws.
  void refresh();
  /// Takes the world to `tick` of the current branch, as a click or a drag's release does.
  void goTo(uint64_t tick);
  /// Takes the world to a branch's latest keyframe, as a click on its end does.
  void goToBranchEnd(uint32_t branch);

  TimelineChart* chart() const { return chart_; }
  /// Keyframes kept, memory in use, the oldest and newest tick.
  QString summary() const;
  /// What the last going back said, or empty.
  QString message() const;
  QPushButton* settingsButton() const { return settings_; }

private:
  TimeMachine& machine_;
  TimelineChart* chart_;
  QLabel* summary_;
  QLabel* message_;
  QPushButton* settings_;
  QTimer* refreshTimer_;
};
