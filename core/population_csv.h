#pragma once
// The sampled population as CSV: the headless runner's column names where they mean the same,
// and the simulated time of each sample.

#include "core/population_history.h"

#include <ostream>
#include <vector>

inline constexpr const char* kPopulationCsvHeader =
    "tick,clock,population,plants,animals,listed,deaths,matings,clonings,seconds";

/// The header line, then one line per sample, oldest first.
void writePopulationCsv(std::ostream& out, const std::vector<PopulationSample>& samples);
