#pragma once
// The sampled population as CSV: the headless runner's columns where they mean the same (both
// write a sample's counters with counterCsvFields), then the simulated time of each sample, then
// the organisms' traits at the sample: for plants and then for animals, how many were measured
// and each trait's mean and spread (standard deviation).

#include "core/population_history.h"
#include "core/trait_history.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

/// The columns of a sample's counters.
inline constexpr std::string_view kCounterCsvColumns = "tick,clock,population,plants,animals,listed,deaths,matings,clonings";

/// The header line without its line end: the counters, "seconds", then "plants_measured",
/// "plant_body_size_mean", "plant_body_size_sd" and so on for each trait, then the same for
/// animals ("animals_measured", "animal_body_size_mean", ...).
std::string populationCsvHeader();
/// A sample's counters in the columns above, without a line end.
std::string counterCsvFields(const PopulationSample& sample);
/// The header line, then one line per population sample, oldest first. A sample's trait columns
/// come from the trait sample of the same tick; they are empty where there is none (a world
/// opened from a file that kept no traits), and a kind's means and spreads are empty when none of
/// that kind lived.
void writePopulationCsv(std::ostream& out, const std::vector<PopulationSample>& samples,
                        const std::vector<TraitSample>& traits = {});
