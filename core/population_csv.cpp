#include "core/population_csv.h"

#include <cstdio>

std::string counterCsvFields(const PopulationSample& s) {
  char fields[256];
  std::snprintf(fields, sizeof fields, "%llu,%.2f,%d,%d,%d,%d,%llu,%llu,%llu", static_cast<unsigned long long>(s.tick),
                double(s.clock), s.population, s.plants, s.animals, s.listed,
                static_cast<unsigned long long>(s.deaths), static_cast<unsigned long long>(s.matings),
                static_cast<unsigned long long>(s.clonings));
  return fields;
}

void writePopulationCsv(std::ostream& out, const std::vector<PopulationSample>& samples) {
  out << kPopulationCsvHeader << "\n";
  char seconds[32];
  for (const PopulationSample& s : samples) {
    std::snprintf(seconds, sizeof seconds, "%.2f", s.seconds());
    out << counterCsvFields(s) << ',' << seconds << '\n';
  }
}
