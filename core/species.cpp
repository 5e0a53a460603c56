#include "core/species.h"

#include "core/invariants.h"
#include "core/lineage.h"
#include "core/species_colour.h"
#include "core/world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
std::size_t geneCount(const std::u16string& genome) { return (genome.size() + 1) / 2; }

bool sameGene(const std::u16string& a, const std::u16string& b, std::size_t gene) {
  const std::size_t at = gene * 2;
  const std::size_t endA = std::min(a.size(), at + 2), endB = std::min(b.size(), at + 2);
  return a.compare(at, endA - at, b, at, endB - at) == 0;
}

Species* mutableSpecies(Simulation& sim, uint32_t id) {
  std::vector<Species>& all = sim.lineage.species.all;
  return id == 0 || id > all.size() ? nullptr : &all[id - 1];
}

/// Plants and animals are never one species: a newborn may join one with no living member of the
/// other kind (an extinct species, brought back by a put-down copy, takes either).
bool takesKind(const Species& s, bool animal) { return (animal ? s.plants : s.animals) == 0; }

/// How far `traits` lie from a species' living members' mean traits (its founder's while none
/// lives), in the trait distance.
double distanceToSpecies(const SpeciesTable& table, const ExpressedTraits& traits, const Species& s) {
  if (s.living() == 0) return double(traitDistance(traits, expressedTraits(s.founderGenome)));
  const ExpressedTraits& sum = table.livingTraitSums.at(s.id);
  const int64_t n = s.living();
  int64_t total = 0;
  for (int k = 0; k < kExpressedTraits; ++k) total += std::llabs(traits[k] * n - sum[k]);
  return double(total) / double(n);
}

double distanceBetweenSpecies(const SpeciesTable& table, const Species& a, const Species& b) {
  const ExpressedTraits &sumA = table.livingTraitSums.at(a.id), &sumB = table.livingTraitSums.at(b.id);
  double total = 0;
  for (int k = 0; k < kExpressedTraits; ++k)
    total += std::abs(double(sumA[k]) / a.living() - double(sumB[k]) / b.living());
  return total;
}

/// Counts an organism's traits in (sign 1) or out of (-1) its species' and kind's sums.
void countTraits(SpeciesTable& table, const Species& s, const ExpressedTraits& traits, bool animal, int sign) {
  TraitMoments& kind = table.kinds[animal];
  ExpressedTraits& sum = table.livingTraitSums[s.id];
  kind.count += sign;
  for (int k = 0; k < kExpressedTraits; ++k) {
    sum[k] += sign * traits[k];
    kind.sum[k] += sign * traits[k];
    kind.squares[k] += sign * __int128(traits[k]) * traits[k];
  }
}

/// The newest living species of this kind founded without a parent: where a root is measured.
const Species* newestRootSpecies(const SpeciesTable& table, bool animal) {
  for (auto s = table.all.rbegin(); s != table.all.rend(); ++s)
    if (s->parent == 0 && s->living() > 0 && takesKind(*s, animal)) return &*s;
  return nullptr;
}

/// The living species that have been listed (and so have their own colour), largest first (the
/// older on a tie), at most `most`, `except` left out.
std::vector<Species*> largestListedSpecies(Simulation& sim, std::size_t most, uint32_t except = 0) {
  std::vector<Species*> found;
  for (Species& s : sim.lineage.species.all)
    if (s.living() > 0 && s.peak >= kLeastListedMembers && s.id != except) found.push_back(&s);
  const auto larger = [](const Species* a, const Species* b) {
    return a->living() != b->living() ? a->living() > b->living() : a->id < b->id;
  };
  const std::size_t kept = std::min(most, found.size());
  std::partial_sort(found.begin(), found.begin() + std::ptrdiff_t(kept), found.end(), larger);
  found.resize(kept);
  return found;
}

std::vector<LabColour> coloursOf(const std::vector<Species*>& species) {
  std::vector<LabColour> labs;
  for (const Species* s : species) labs.push_back(labOf(s->colour));
  return labs;
}

/// A species listed for the first time gets the colour it keeps: near its founder's look, told
/// apart from the colours of the largest living listed species (a world may have thousands; only
/// the largest are seen side by side).
void chooseListedColour(Simulation& sim, Species& listed) {
  listed.colour = distinctColour(listed.colour, coloursOf(largestListedSpecies(sim, kColoursChosenApartFrom, listed.id)));
}
}  // namespace

void keepLargestSpeciesColoursApart(Simulation& sim) {
  const std::vector<Species*> largest = largestListedSpecies(sim, kSpeciesColoursKeptApart);
  for (std::size_t i = 1; i < largest.size(); ++i) {
    const LabColour own = labOf(largest[i]->colour);
    const bool tooNear = std::any_of(largest.begin(), largest.begin() + std::ptrdiff_t(i), [&](const Species* larger) {
      return colourDifference(own, labOf(larger->colour)) < kLeastSpeciesColourDifference;
    });
    if (!tooNear) continue;
    std::vector<Species*> others = largestListedSpecies(sim, kColoursChosenApartFrom, largest[i]->id);
    largest[i]->colour = distinctColour(largest[i]->colour, coloursOf(others));
  }
}

bool isListed(const Species& s) {
  return s.extinctAtTick ? s.peak >= kLeastListedMembers : s.living() >= kLeastListedMembers;
}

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
  static constexpr char kConsonants[] = "bdfghklmnprstvz";
  static constexpr char kVowels[] = "aeiou";
  constexpr uint64_t kVowelCount = sizeof kVowels - 1;
  constexpr uint64_t kSyllables = (sizeof kConsonants - 1) * kVowelCount;
  // Each block of names (two syllables, then three, ...) is permuted by multiplying with a stride
  // whose syllables, from the last, are 28, 31, 17, 43, 11, 37 places: consecutive ids then differ
  // in every syllable (the last by 28 places, another vowel). A stride ending in 28 places is
  // coprime to every power of 75 = 3 x 25, so each block is permuted, and every id has its name.
  static constexpr uint64_t kStrideSyllables[] = {28, 31, 17, 43, 11, 37};
  constexpr uint64_t kOffset = 1'234;
  uint64_t rest = id, block = kSyllables * kSyllables;
  int syllables = 2;
  for (; rest >= block; ++syllables) rest -= block, block *= kSyllables;
  uint64_t stride = 0;
  for (int k = syllables - 1; k >= 0; --k) stride = stride * kSyllables + kStrideSyllables[k];
  uint64_t spread = uint64_t((static_cast<unsigned __int128>(stride) * rest + kOffset) % block);
  std::string name(std::size_t(2 * syllables), ' ');
  for (int k = syllables - 1; k >= 0; --k, spread /= kSyllables) {
    const uint64_t syllable = spread % kSyllables;
    name[std::size_t(2 * k)] = kConsonants[syllable / kVowelCount];
    name[std::size_t(2 * k + 1)] = kVowels[syllable % kVowelCount];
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
  const ExpressedTraits traits = expressedTraits(genome);
  const Species* parent = speciesById(sim, parentSpecies);
  const Species* near = parent ? parent : newestRootSpecies(table, animal);
  uint32_t id = 0;
  if (near && takesKind(*near, animal) && 2 * distanceToSpecies(table, traits, *near) <= table.distance) id = near->id;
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
  countTraits(table, s, traits, animal, 1);
  (animal ? s.animals : s.plants) += 1;
  if (s.living() > s.peak) {
    s.peak = s.living();
    if (s.peak == kLeastListedMembers) chooseListedColour(sim, s);
  }
  s.members += 1;
  s.extinctAtTick.reset();  // a put-down copy may bring a species back
  return id;
}

void leaveSpecies(Simulation& sim, uint32_t species, bool animal, const std::u16string& genome) {
  Species* s = mutableSpecies(sim, species);
  if (!s) return;
  countTraits(sim.lineage.species, *s, expressedTraits(genome), animal, -1);
  int32_t& count = animal ? s->animals : s->plants;
  count = std::max(0, count - 1);
  if (s->living() > 0) return;
  s->extinctAtTick = sim.observation.ticks;
  sim.lineage.species.livingTraitSums.erase(s->id);
}

namespace {
/// Merges each living species into the nearest larger one of its kind whose mean traits lie
/// within half the distance (the larger first, so a species merges into one that stays), and
/// moves the living members' records over.
void mergeSpeciesThatCameTogether(Simulation& sim) {
  SpeciesTable& table = sim.lineage.species;
  std::vector<Species*> living;
  for (Species& s : table.all)
    if (s.living() > 0) living.push_back(&s);
  std::sort(living.begin(), living.end(), [](const Species* a, const Species* b) {
    return a->living() != b->living() ? a->living() > b->living() : a->id < b->id;
  });
  std::vector<Species*> kept;
  std::vector<uint32_t> mergedInto(table.all.size() + 1, 0);
  bool merged = false;
  for (Species* s : living) {
    Species* into = nullptr;
    double nearest = 0.5 * table.distance;
    for (Species* k : kept)
      if ((k->animals > 0) == (s->animals > 0))
        if (const double d = distanceBetweenSpecies(table, *s, *k); d <= nearest) into = k, nearest = d;
    if (!into) {
      kept.push_back(s);
      continue;
    }
    ExpressedTraits& sum = table.livingTraitSums.at(into->id);
    for (int k = 0; k < kExpressedTraits; ++k) sum[k] += table.livingTraitSums.at(s->id)[k];
    table.livingTraitSums.erase(s->id);
    into->plants += s->plants, into->animals += s->animals;
    into->members += uint64_t(s->living());  // members it ever had, those that came with the merge among them
    into->peak = std::max(into->peak, into->living());
    s->plants = s->animals = 0;
    s->extinctAtTick = sim.observation.ticks;
    mergedInto[s->id] = into->id;
    merged = true;
  }
  if (!merged) return;
  for (LifeRecord& r : sim.lineage.records)
    if (r.alive() && mergedInto[r.species] != 0) r.species = mergedInto[r.species];
}
}  // namespace

double traitSpread(const SpeciesTable& table) {
  double weighted = 0;
  int64_t organisms = 0;
  for (const TraitMoments& kind : table.kinds) {
    if (kind.count <= 0) continue;
    double deviations = 0;
    for (int k = 0; k < kExpressedTraits; ++k) {
      // n² times the variance, exact in integers
      const __int128 scaled = __int128(kind.count) * kind.squares[k] - __int128(kind.sum[k]) * kind.sum[k];
      deviations += std::sqrt(double(std::max<__int128>(0, scaled))) / double(kind.count);
    }
    weighted += deviations * double(kind.count);
    organisms += kind.count;
  }
  return organisms == 0 ? 0 : weighted / double(organisms);
}

void followPopulation(Simulation& sim) {
  SpeciesTable& table = sim.lineage.species;
  if (table.spread <= 0) return;
  if (sim.lineage.speciesHistory.samplesTaken() % kSamplesBetweenMerges == 0) mergeSpeciesThatCameTogether(sim);
  const double wanted = traitSpread(table) * table.spread / 100.0;
  table.distance = int32_t(std::clamp<double>(std::round(wanted), kLeastSpeciesDistance, double(kGenomeLengthLimit)));
}

void recountSpeciesTraits(Simulation& sim) {
  SpeciesTable& table = sim.lineage.species;
  table.kinds = {};
  table.livingTraitSums.clear();
  for (const LifeRecord& r : sim.lineage.records)
    if (Species* s = mutableSpecies(sim, r.species); s && r.alive() && r.genome)
      countTraits(table, *s, expressedTraits(*r.genome), r.animal, 1);
}
