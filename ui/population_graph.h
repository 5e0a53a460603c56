#pragma once
// The window "Population": plants, animals and their total over the world's simulated time (as
// the status line counts it), deaths, matings and clonings per simulated minute, and a chosen
// trait's mean and spread for plants and for animals, over the world's whole history or its last
// minutes.

#include "core/population_history.h"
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

  /// The population curves of other branches of the run (the futures the world left when it went
  /// back), drawn dashed in the colours of the world's own; none hides them.
  void showBranches(const std::vector<std::vector<PopulationSample>>& curves);
  /// The dashed graphs, three (plants, animals, total) per branch shown.
  const std::vector<class QCPGraph*>& branchGraphs() const { return branchGraphs_; }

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
  /// Each value axis's title and ticks, as many as its panel's height has room for.
  void fitValueAxes();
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
  std::vector<std::vector<PopulationSample>> branchCurves_;
  std::vector<QCPGraph*> branchGraphs_;
  double branchLastMinute_ = 0;  ///< the newest of the other branches' samples, minutes
};
