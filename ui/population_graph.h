#pragma once
// The window "Population": plants, animals and their total over the world's simulated time (as
// the status line counts it), and deaths, matings and clonings per simulated minute, over the
// world's whole history or its last minutes.

#include <QWidget>

class QComboBox;
class QCustomPlot;
class QCPAxisRect;
class QSpinBox;
class PopulationHistory;

class PopulationGraph : public QWidget {
  Q_OBJECT
public:
  explicit PopulationGraph(QWidget* parent = nullptr);

  /// Plots the history's samples and redraws.
  void update(const PopulationHistory& history);

  /// The time window: 0 shows everything since the start.
  void showLastMinutes(int minutes);
  int shownMinutes() const;

  QCustomPlot* plot() const { return plot_; }

private:
  void applyTimeWindow();

  QCustomPlot* plot_;
  QCPAxisRect* counts_;
  QCPAxisRect* rates_;
  QComboBox* span_;
  QSpinBox* minutes_;
  double firstMinute_ = 0;  ///< simulated time of the oldest sample, minutes
  double lastMinute_ = 0;   ///< simulated time of the newest sample, minutes
};
