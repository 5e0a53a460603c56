/*
 * Writes population samples as CSV rows and joins to each the trait sample of the same tick. The
 * header and the rows are built by separate loops that have to agree: plants before animals, a
 * count first, then mean and spread for each entry of kTraits in order.
 */
#include "core/population_csv.h"

#include <cstdio>

namespace {
constexpr std::string_view kKinds[2][2] = {{"plants", "plant"}, {"animals", "animal"}};

// A null kind leaves its count and all its measures empty, but the commas are still written, so
// every row has as many columns as the header. A count of 0 is written as 0, with empty measures
// after it.
void writeKindTraits(std::ostream& out, const KindTraits* kind) {
  out << ',';
  if (kind) out << kind->count;
  char number[32];
  for (const TraitInfo& t : kTraits) {
    for (float value : {kind ? (*kind)[t.trait].mean : 0.0f, kind ? (*kind)[t.trait].spread : 0.0f}) {
      out << ',';
      if (!kind || kind->count == 0) continue;
      std::snprintf(number, sizeof number, "%.6g", double(value));
      out << number;
    }
  }
}
}  // namespace

std::string populationCsvHeader() {
  std::string header(kCounterCsvColumns);
  header += ",seconds";
  for (const auto& [plural, singular] : kKinds) {
    header.append(",").append(plural).append("_measured");
    for (const TraitInfo& t : kTraits)
      for (std::string_view measure : {"_mean", "_sd"})
        header.append(",").append(singular).append("_").append(t.column).append(measure);
  }
  return header;
}

std::string counterCsvFields(const PopulationSample& s) {
  char fields[256];
  std::snprintf(fields, sizeof fields, "%llu,%.2f,%d,%d,%d,%d,%llu,%llu,%llu", static_cast<unsigned long long>(s.tick),
                double(s.clock), s.population, s.plants, s.animals, s.listed,
                static_cast<unsigned long long>(s.deaths), static_cast<unsigned long long>(s.matings),
                static_cast<unsigned long long>(s.clonings));
  return fields;
}

void writePopulationCsv(std::ostream& out, const std::vector<PopulationSample>& samples,
                        const std::vector<TraitSample>& traits) {
  out << populationCsvHeader() << "\n";
  char seconds[32];
  std::size_t t = 0;  // both histories keep their samples in order of tick
  for (const PopulationSample& s : samples) {
    std::snprintf(seconds, sizeof seconds, "%.2f", s.seconds());
    out << counterCsvFields(s) << ',' << seconds;
    while (t < traits.size() && traits[t].tick < s.tick) ++t;
    // A trait sample is used once. With trait ticks 10 and 30 and population ticks 10, 20 and 30,
    // the row for 10 takes the first, the row for 20 finds 30 waiting and gets none, and the row
    // for 30 takes it.
    const TraitSample* match = t < traits.size() && traits[t].tick == s.tick ? &traits[t++] : nullptr;
    writeKindTraits(out, match ? &match->plants : nullptr);
    writeKindTraits(out, match ? &match->animals : nullptr);
    out << '\n';
  }
}
