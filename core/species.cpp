#include "core/species.h"

#include "core/lineage.h"
#include "core/world.h"

#include <algorithm>
#include <cstdlib>

namespace {
std::size_t geneCount(const std::u16string& genome) { return (genome.size() + 1) / 2; }

bool sameGene(const std::u16string& a, const std::u16string& b, std::size_t gene) {
  const std::size_t at = gene * 2;
  const std::size_t endA = std::min(a.size(), at + 2), endB = std::min(b.size(), at + 2);
  return a.compare(at, endA - at, b, at, endB - at) == 0;
}

/// The gene distance while it is at most `limit`; past that, stops counting and returns a value
/// above `limit`. A seeded organism is measured against every species founded without a parent,
/// mostly far off: counting each of those to the end made seeding a large world take minutes.
int32_t geneDistanceUpTo(const std::u16string& a, const std::u16string& b, int32_t limit) {
  const std::size_t shared = std::min(geneCount(a), geneCount(b));
  int32_t differences = int32_t(std::max(geneCount(a), geneCount(b)) - shared);
  for (std::size_t gene = 0; gene < shared && differences <= limit; ++gene) differences += !sameGene(a, b, gene);
  return differences;
}

Species* mutableSpecies(Simulation& sim, uint32_t id) {
  std::vector<Species>& all = sim.lineage.species.all;
  return id == 0 || id > all.size() ? nullptr : &all[id - 1];
}

/// The living species founded without a parent whose founding genome lies nearest, within reach.
uint32_t nearestRootSpecies(const Simulation& sim, const std::u16string& genome) {
  const SpeciesTable& table = sim.lineage.species;
  uint32_t best = 0;
  int32_t bestDistance = table.distance;
  for (const Species& s : table.all) {
    if (s.parent != 0 || s.living() == 0) continue;
    const int32_t d = geneDistanceUpTo(genome, s.founderGenome, bestDistance);
    if (d < bestDistance || (best == 0 && d <= bestDistance)) best = s.id, bestDistance = d;
  }
  return best;
}
}  // namespace

int32_t geneDistance(const std::u16string& a, const std::u16string& b) {
  const std::size_t shared = std::min(geneCount(a), geneCount(b));
  int32_t differences = 0;
  for (std::size_t gene = 0; gene < shared; ++gene) differences += !sameGene(a, b, gene);
  return differences + int32_t(std::max(geneCount(a), geneCount(b)) - shared);
}

std::vector<int32_t> genesDifferingFrom(const std::u16string& child, const std::u16string& parent) {
  std::vector<int32_t> genes;
  const std::size_t shared = std::min(geneCount(child), geneCount(parent));
  for (std::size_t gene = 0; gene < geneCount(child); ++gene)
    if (gene >= shared || !sameGene(child, parent, gene)) genes.push_back(int32_t(gene));
  return genes;
}

std::string speciesName(uint32_t id) {
  static constexpr char kConsonants[] = "blnrtkmsdvpgfz";
  static constexpr char kVowels[] = "aeiou";
  constexpr uint32_t kSyllables = (sizeof kConsonants - 1) * (sizeof kVowels - 1);
  std::string name;
  // Two syllables at least, then as many as the id needs: a counting in syllables.
  uint32_t rest = id;
  for (int written = 0; written < 2 || rest > 0; ++written) {
    const uint32_t syllable = rest % kSyllables;
    rest /= kSyllables;
    name += kConsonants[syllable / (sizeof kVowels - 1)];
    name += kVowels[syllable % (sizeof kVowels - 1)];
  }
  name[0] = char(name[0] - 'a' + 'A');
  return name;
}

const Species* speciesById(const Simulation& sim, uint32_t id) {
  return mutableSpecies(const_cast<Simulation&>(sim), id);
}

uint32_t speciesAt(const Simulation& sim, float x, float y) {
  const LifeRecord* record = lineageOf(sim, organismId(sim, x, y));
  return record ? record->species : 0;
}

uint32_t joinSpecies(Simulation& sim, uint32_t parentSpecies, uint64_t newbornId, const std::u16string& genome,
                     int32_t displayColour, bool animal) {
  SpeciesTable& table = sim.lineage.species;
  uint32_t id = 0;
  if (const Species* parent = speciesById(sim, parentSpecies)) {
    if (geneDistanceUpTo(genome, parent->founderGenome, table.distance) <= table.distance) id = parent->id;
  } else {
    id = nearestRootSpecies(sim, genome);
  }
  if (id == 0) {
    id = uint32_t(table.all.size() + 1);
    Species founded;
    founded.id = id;
    founded.parent = parentSpecies;
    founded.founder = newbornId;
    founded.founderGenome = genome;
    founded.colour = displayColour;
    founded.bornAtTick = sim.observation.ticks;
    table.all.push_back(std::move(founded));
  }
  Species& s = *mutableSpecies(sim, id);
  (animal ? s.animals : s.plants) += 1;
  s.peak = std::max(s.peak, s.living());
  s.members += 1;
  s.extinctAtTick.reset();  // a put-down copy may bring a species back
  return id;
}

void leaveSpecies(Simulation& sim, uint32_t species, bool animal) {
  Species* s = mutableSpecies(sim, species);
  if (!s) return;
  int32_t& count = animal ? s->animals : s->plants;
  count = std::max(0, count - 1);
  if (s->living() == 0) s->extinctAtTick = sim.observation.ticks;
}
