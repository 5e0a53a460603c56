#pragma once
// Species: organisms grouped along the genealogy. An offspring stays in its first parent's
// species while its genome stays within `SpeciesTable::distance` gene differences of the genome
// that founded the species; otherwise it founds a new species whose parent species is its
// parent's. An organism with no parent joins the living species founded without a parent whose
// founding genome is nearest, within the same distance, or founds one. Species ids are never
// reused and a species stays in the table after it dies out, as a summary of what lived.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Simulation;

/// Most gene differences from the founding genome within a species, unless a world sets another.
/// Chosen from 40,000-tick worlds (docs/lineage-and-species.md): at 11 a world of plants shows
/// hundreds of living species, at 13 mostly one: genomes drift quickly, to about their whole
/// length in genes from their founders.
inline constexpr int32_t kDefaultSpeciesDistance = 12;

struct Species {
  uint32_t id = 0;
  uint32_t parent = 0;         ///< the species it branched from, 0 for one founded without a parent
  uint64_t founder = 0;        ///< the founding organism's id
  std::u16string founderGenome;
  int32_t colour = 0;          ///< the founder's display colour, packed red + 256 green + 65536 blue
  uint64_t bornAtTick = 0;
  std::optional<uint64_t> extinctAtTick;  ///< when its last member ended; empty while it lives
  int32_t plants = 0, animals = 0;        ///< members alive now, by their kind at birth
  int32_t peak = 0;                       ///< most members alive at once
  uint64_t members = 0;                   ///< members ever born

  int32_t living() const { return plants + animals; }
};

struct SpeciesTable {
  int32_t distance = kDefaultSpeciesDistance;
  /// Every species ever founded: the species with id n is at n - 1.
  std::vector<Species> all;
};

/// Genes are read two code units at a time: the genes at the same place that differ, plus the
/// genes one genome has beyond the other's end (a lone last code unit counts as a gene).
int32_t geneDistance(const std::u16string& a, const std::u16string& b);
/// The places (0-based gene numbers) where `child` differs from `parent`, as geneDistance counts.
std::vector<int32_t> genesDifferingFrom(const std::u16string& child, const std::u16string& parent);

/// A short pronounceable name, different for every id ("Beba" for 1, "Biba" for 2).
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
void leaveSpecies(Simulation& sim, uint32_t species, bool animal);
