#pragma once
// The sampled population as CSV: the headless runner's columns where they mean the same (both
// write a sample's counters with counterCsvFields), then the simulated time of each sample.

#include "core/population_history.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kPopulationCsvHeader[] =
    "tick,clock,population,plants,animals,listed,deaths,matings,clonings,seconds";
/// The columns of a sample's counters: the header without its last column.
inline constexpr std::string_view kCounterCsvColumns{kPopulationCsvHeader,
                                                     sizeof kPopulationCsvHeader - 1 - std::string_view(",seconds").size()};

/// A sample's counters in the columns above, without a line end.
std::string counterCsvFields(const PopulationSample& sample);
/// The header line, then one line per sample, oldest first.
void writePopulationCsv(std::ostream& out, const std::vector<PopulationSample>& samples);
