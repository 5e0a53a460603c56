#pragma once
// The window "Population": plants, animals and their total over the world's simulated time (as
// the status line counts it), deaths, matings and clonings per simulated minute, and a chosen
// trait's mean and spread for plants and for animals, over the world's whole history or its last
// minutes.

#include "core/trait_history.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QCustomPlot;
class QCPAxisRect;
class QSpinBox;
class PopulationHistory;

class PopulationGraph : public QWidget {
  Q_OBJECT
public:
  explicit PopulationGraph(QWidget* parent = nullptr);

  /// Plots the histories' samples and redraws.
  void update(const PopulationHistory& history, const TraitHistory& traits = TraitHistory());

  /// The trait the Traits panel shows.
  void showTrait(Trait trait);
  Trait shownTrait() const;
  QComboBox* traitChooser() const { return trait_; }

  /// The time window: 0 shows everything since the start.
  void showLastMinutes(int minutes);
  int shownMinutes() const;

  QCustomPlot* plot() const { return plot_; }

private:
  void applyTimeWindow();
  void plotTrait();

  QCustomPlot* plot_;
  QCPAxisRect* counts_;
  QCPAxisRect* rates_;
  QCPAxisRect* traits_;
  QComboBox* trait_;
  std::vector<TraitSample> traitSamples_;  ///< kept to plot another trait when one is chosen
  QComboBox* span_;
  QSpinBox* minutes_;
  double firstMinute_ = 0;  ///< simulated time of the oldest sample, minutes
  double lastMinute_ = 0;   ///< simulated time of the newest sample, minutes
};
