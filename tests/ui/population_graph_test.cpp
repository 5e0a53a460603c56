// The Population window's Traits panel: the chosen trait's mean and mean ± spread for plants and
// animals over simulated time, with a gap where no organism of a kind lived.

#include "ui/population_graph.h"

#include "core/population_history.h"
#include "ui/custom_plot.h"

#include <QComboBox>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace {
TEST(TraitsPanel, PlotsTheChosenTraitsMeanAndSpreadForEachKind) {
  PopulationHistory history;
  TraitHistory traits;
  for (int i = 0; i < 3; ++i) {
    PopulationSample p;
    p.tick = uint64_t(i) * 6000;  // a simulated minute apart
    history.add(p);
    TraitSample s;
    s.tick = p.tick;
    s.plants.count = 5;
    s.plants.traits.fill({1, 0});
    s.plants.traits[std::size_t(Trait::Lifespan)] = {float(20 + i), 2};
    s.animals.count = i == 1 ? 0 : 3;  // no animals lived at the second sample
    s.animals.traits[std::size_t(Trait::Lifespan)] = {float(40 + i), 0.5f};
    traits.add(s);
  }
  PopulationGraph graph;
  ASSERT_EQ(graph.traitChooser()->count(), int(kTraitCount));
  graph.showTrait(Trait::Lifespan);
  graph.update(history, traits);
  QCustomPlot& plot = *graph.plot();
  // Graphs 6 and 7: plants' and animals' means; 8 to 11: each kind's band, upper then lower.
  const struct {
    int graph;
    double values[3];
  } expected[] = {
      {6, {20, 21, 22}},
      {7, {40, NAN, 42}},
      {8, {22, 23, 24}},
      {9, {18, 19, 20}},
      {10, {40.5, NAN, 42.5}},
      {11, {39.5, NAN, 41.5}},
  };
  for (const auto& e : expected) {
    const auto data = plot.graph(e.graph)->data();
    ASSERT_EQ(data->size(), 3) << e.graph;
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(data->at(i)->key, i) << "minutes";
      if (std::isnan(e.values[i])) EXPECT_TRUE(std::isnan(data->at(i)->value)) << e.graph << " at " << i;
      else EXPECT_DOUBLE_EQ(data->at(i)->value, e.values[i]) << e.graph << " at " << i;
    }
  }
  EXPECT_GE(plot.graph(6)->valueAxis()->range().upper, 42.5) << "the band is in sight";
  // Choosing another trait plots it at once.
  graph.traitChooser()->setCurrentIndex(int(Trait::BodySize));
  EXPECT_EQ(graph.shownTrait(), Trait::BodySize);
  EXPECT_DOUBLE_EQ(plot.graph(6)->data()->at(2)->value, 1);
  // Its name is the panel's title where the panel has room for it, and none where it has not.
  graph.show();
  graph.resize(720, 760);
  QCoreApplication::processEvents();
  plot.replot();
  EXPECT_EQ(plot.graph(6)->valueAxis()->label(), graph.traitChooser()->currentText());
  graph.resize(640, 260);
  QCoreApplication::processEvents();
  plot.replot();
  EXPECT_EQ(plot.graph(6)->valueAxis()->label(), QString());
}
}  // namespace
