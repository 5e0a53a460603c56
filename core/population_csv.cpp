#include "core/population_csv.h"

#include <cstdio>

void writePopulationCsv(std::ostream& out, const std::vector<PopulationSample>& samples) {
  out << kPopulationCsvHeader << "\n";
  char line[256];
  for (const PopulationSample& s : samples) {
    std::snprintf(line, sizeof line, "%llu,%.2f,%d,%d,%d,%d,%llu,%llu,%llu,%.1f\n",
                  static_cast<unsigned long long>(s.tick), double(s.clock), s.population, s.plants, s.animals,
                  s.listed, static_cast<unsigned long long>(s.deaths), static_cast<unsigned long long>(s.matings),
                  static_cast<unsigned long long>(s.clonings), s.seconds());
    out << line;
  }
}
