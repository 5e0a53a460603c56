/*
 * Copies a world's recorded population and trait samples into column tables and hands them to
 * Python as structured arrays. Each table function takes one vector of samples, sizes the table by
 * it and fills the columns one after another, so row i of every column comes from the same sample.
 * Plants and animals share one routine for their trait columns, told apart by a pointer to member
 * and a name prefix.
 */
#include "python/history_arrays.h"

#include "core/world.h"
#include "python/structured_array.h"

namespace py = pybind11;

namespace {
/// Adds a column of `field` of every sample.
template <class Sample, class Get> void addColumn(ColumnTable& table, const std::string& name,
                                                  const std::vector<Sample>& samples, Get get) {
  using Value = decltype(get(samples.front()));
  // The getter's return type decides the type the column is added with. `samples.front()` above
  // stands inside decltype and is never evaluated, so an empty history is no problem.
  Value* column = table.add<Value>(name);
  for (std::size_t i = 0; i < samples.size(); ++i) column[i] = get(samples[i]);
}

void addKindColumns(ColumnTable& table, const std::vector<TraitSample>& samples, const std::string& kind,
                    KindTraits TraitSample::*traits) {
  // With kind "plants" the names are plants_count, then a plants_..._mean and plants_..._spread
  // pair for each entry of kTraits, in that table's order.
  addColumn(table, kind + "_count", samples, [traits](const TraitSample& s) { return (s.*traits).count; });
  for (const TraitInfo& info : kTraits) {
    const std::string prefix = kind + "_" + std::string(info.column);
    const Trait trait = info.trait;
    addColumn(table, prefix + "_mean", samples, [=](const TraitSample& s) { return (s.*traits)[trait].mean; });
    addColumn(table, prefix + "_spread", samples, [=](const TraitSample& s) { return (s.*traits)[trait].spread; });
  }
}
}  // namespace

py::array populationTable(const Simulation& sim) {
  const std::vector<PopulationSample> samples = sim.observation.history.samples();
  ColumnTable table(samples.size());
  addColumn(table, "sequence", samples, [](const PopulationSample& s) { return s.sequence; });
  addColumn(table, "tick", samples, [](const PopulationSample& s) { return s.tick; });
  addColumn(table, "seconds", samples, [](const PopulationSample& s) { return s.seconds(); });
  addColumn(table, "clock", samples, [](const PopulationSample& s) { return s.clock; });
  addColumn(table, "population", samples, [](const PopulationSample& s) { return s.population; });
  addColumn(table, "plants", samples, [](const PopulationSample& s) { return s.plants; });
  addColumn(table, "animals", samples, [](const PopulationSample& s) { return s.animals; });
  addColumn(table, "listed", samples, [](const PopulationSample& s) { return s.listed; });
  addColumn(table, "deaths", samples, [](const PopulationSample& s) { return s.deaths; });
  addColumn(table, "matings", samples, [](const PopulationSample& s) { return s.matings; });
  addColumn(table, "clonings", samples, [](const PopulationSample& s) { return s.clonings; });
  return table.structured();
}

py::array traitTable(const Simulation& sim) {
  const std::vector<TraitSample> samples = sim.observation.traits.samples();
  ColumnTable table(samples.size());
  addColumn(table, "sequence", samples, [](const TraitSample& s) { return s.sequence; });
  addColumn(table, "tick", samples, [](const TraitSample& s) { return s.tick; });
  // Worked out from the tick with the population samples' tick length, so both tables measure time
  // on one scale.
  addColumn(table, "seconds", samples,
            [](const TraitSample& s) { return double(s.tick) * PopulationSample::kSecondsPerTick; });
  addKindColumns(table, samples, "plants", &TraitSample::plants);
  addKindColumns(table, samples, "animals", &TraitSample::animals);
  return table.structured();
}
