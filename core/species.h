#pragma once
// Species: organisms grouped by what their genes express (expressed_traits.h), along the
// genealogy. A newborn stays in its first parent's species while it is of the species' kind (plant
// or animal) and its traits lie within half of `SpeciesTable::distance` of the species' mean
// traits; otherwise it founds a new species whose parent species is its parent's. An organism with
// no parent does the same with the newest living species founded without one (so a seeded batch
// forms species along its chain of mutations). At each species-history sample the distance follows
// the living population's spread of traits, and species of one kind whose mean traits have come
// within half the distance of a larger one's are merged into it: the same mutation arising in
// separate lines makes one species, not many. A species is listed (shown as one) while two of its
// members live at once; a lone mutant's species is counted as unassigned. Species ids are never
// reused and a species stays in the table after it dies out, as a summary.

#include "core/expressed_traits.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct Simulation;

/// The species distance (expressed_traits.h) of a world before its first sample, and the least it
/// follows the population's spread down to: about the change one to two genes that act make.
inline constexpr int32_t kDefaultSpeciesDistance = 225;
inline constexpr int32_t kLeastSpeciesDistance = 64;
/// The species distance as a share of the living population's spread of traits (in hundredths),
/// unless a world sets another; 0 keeps the distance fixed. Chosen by measurement on worlds of a
/// few hundred to 100,000 organisms (docs/lineage-and-species.md).
inline constexpr int32_t kDefaultSpeciesSpread = 120;
inline constexpr int32_t kLargestSpeciesSpread = 100'000;
/// Species-history samples between two merges of species that have come together.
inline constexpr uint64_t kSamplesBetweenMerges = 16;
/// The species rule the distance belongs to, kept in world files: earlier files counted raw genes.
inline constexpr uint32_t kSpeciesRuleExpressedTraits = 3;
/// Members alive at once from which a species is listed.
inline constexpr int32_t kLeastListedMembers = 2;
/// The largest living species whose colours are kept pairwise apart (species_colour.h), and how
/// many of the largest a newly listed species' colour is chosen apart from.
inline constexpr std::size_t kSpeciesColoursKeptApart = 12;
inline constexpr std::size_t kColoursChosenApartFrom = 48;

struct Species {
  uint32_t id = 0;
  uint32_t parent = 0;         ///< the species it branched from, 0 for one founded without a parent
  uint64_t founder = 0;        ///< the founding organism's id
  std::u16string founderGenome;
  /// The colour every view draws it in, packed red + 256 green + 65536 blue: the founder's display
  /// colour until the species is first listed, then one near it told apart from every other
  /// listed species alive then (species_colour.h); fixed from then on.
  int32_t colour = 0;
  uint64_t bornAtTick = 0;
  std::optional<uint64_t> extinctAtTick;  ///< when its last member ended; empty while it lives
  int32_t plants = 0, animals = 0;        ///< members alive now, by their kind at birth
  int32_t peak = 0;                       ///< most members alive at once
  uint64_t members = 0;                   ///< members ever born

  int32_t living() const { return plants + animals; }
};

/// Whether a species is shown as one: alive with at least kLeastListedMembers members, or extinct
/// after having had them at once. Others (mostly one-off mutants) are counted as unassigned.
bool isListed(const Species& s);

/// The living organisms' traits of one kind, summed and squared, for their spread.
struct TraitMoments {
  int64_t count = 0;
  ExpressedTraits sum{};
  std::array<__int128, kExpressedTraits> squares{};
};

struct SpeciesTable {
  /// The trait distance births are measured with: follows the population at each sample.
  int32_t distance = kDefaultSpeciesDistance;
  /// The distance as hundredths of the population's spread of traits; 0: `distance` stays fixed.
  int32_t spread = kDefaultSpeciesSpread;
  /// Derived from the living organisms (recountSpeciesTraits), never stored: plants' and animals'
  /// traits, and each living species' members' traits summed (by species id; none for a species
  /// with no living member, so that the table of a long run's extinct species stays small).
  std::array<TraitMoments, 2> kinds{};
  std::unordered_map<uint32_t, ExpressedTraits> livingTraitSums;
  /// Every species ever founded: the species with id n is at n - 1.
  std::vector<Species> all;
};

/// Genes are read two code units at a time: the genes at the same place that differ, plus the
/// genes one genome has beyond the other's end (a lone last code unit counts as a gene).
int32_t geneDistance(const std::u16string& a, const std::u16string& b);
/// The places (0-based gene numbers) where `child` differs from `parent`, as geneDistance counts.
std::vector<int32_t> genesDifferingFrom(const std::u16string& child, const std::u16string& parent);

/// A short pronounceable name, different for every id. Ids are spread over the names of two
/// syllables (then three, ...) by a fixed permutation, so that species founded one after another
/// neither rhyme nor begin alike.
std::string speciesName(uint32_t id);
/// The species with this id, or nullptr.
const Species* speciesById(const Simulation& sim, uint32_t id);
/// The species of the organism at (x, y), 0 when the cell holds no organism with an id.
uint32_t speciesAt(const Simulation& sim, float x, float y);

/// The species a newborn with this genome joins (a new one is founded when none fits); counts it
/// as a living member. `parentSpecies` is its first parent's species, 0 for none.
uint32_t joinSpecies(Simulation& sim, uint32_t parentSpecies, uint64_t newbornId, const std::u16string& genome,
                     int32_t displayColour, bool animal);
/// A member of `species` of this kind ended its life.
void leaveSpecies(Simulation& sim, uint32_t species, bool animal, const std::u16string& genome);
/// At a species-history sample: merges the species that have come together (every
/// kSamplesBetweenMerges-th sample) and sets the distance from the population's spread.
void followPopulation(Simulation& sim);
/// The sum over the traits of their standard deviations among the living organisms, each kind
/// about its own mean, the kinds weighted by their numbers.
double traitSpread(const SpeciesTable& table);
/// Sets every derived sum (species' and kinds' traits) from the living organisms' records: after
/// a world's genealogy is read.
void recountSpeciesTraits(Simulation& sim);
/// Gives a new colour to each of the kSpeciesColoursKeptApart largest living species whose colour
/// lies too near that of a larger one (as when a small species grows among the largest): called
/// at each species-history sample, so a colour changes only when such a clash first shows.
void keepLargestSpeciesColoursApart(Simulation& sim);
