#pragma once
// Who each organism is and whom it came from. Every organism gets a lifetime id when it comes
// into being, never reused, held in a grid beside the world's cells so that it moves with the
// organism's record; the genealogy keeps each one's parents, birth, death, kind, species and
// genome. The ids observe and never steer: nothing here draws a random number or enters the
// state hash.
//
// A cloning counts as a division: the cloning organism's life ends and two new organisms, the
// child and the reborn parent, begin as its daughters. The parent's cell is reborn as the child's
// is (its age, vitality and developed traits start afresh), so what follows is a new life; the
// inspector likewise stops following a cloning parent. A daughter's birth tick therefore gives its
// age, and each life runs under one development of one genome.

#include "core/species.h"
#include "core/species_history.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Simulation;

/// The genealogy is never pruned below this many records; above, whenever they have doubled since
/// the last pruning, so that pruning costs a constant share of each birth.
inline constexpr std::size_t kLeastRecordsToPrune = 4'096;

/// One organism's entry in the genealogy.
struct LifeRecord {
  uint64_t id = 0;
  std::array<uint64_t, 2> parents{};  ///< 0 where there is none: roots have none, clones one
  uint64_t bornAtTick = 0;
  std::optional<uint64_t> diedAtTick;  ///< empty while it lives
  bool animal = false;                 ///< its kind when it was born
  uint32_t generation = 0;             ///< 0 for a root, else one more than its parents' most
  uint32_t species = 0;                ///< its species' id (core/species.h)
  int32_t displayColour = 0;           ///< its colour when it was born
  /// Its genome as it was born; one string shared along a line of descent while it stays the
  /// same, so that unchanged offspring cost a pointer.
  std::shared_ptr<const std::u16string> genome;

  int parentCount() const { return (parents[0] != 0) + (parents[1] != 0); }
  bool alive() const { return !diedAtTick.has_value(); }
};

struct Lineage {
  /// Off, no organism gets an id (a benchmark measures the cost of keeping them this way).
  bool recording = true;
  uint64_t lastId = 0;
  /// The id of the organism in each world cell, 0 for none; empty until the first birth.
  std::vector<uint64_t> idOfCell;
  /// The genealogy in order of id: every organism alive, every ancestor of one, and those that
  /// died since the last pruning.
  std::vector<LifeRecord> records;
  /// Ids held outside the world (a picked-up organism's, the inspector's copy source), kept with
  /// their ancestry when pruning; one entry per holder (holdId, releaseId).
  std::vector<uint64_t> heldIds;
  /// Records the last pruning left, and the fewest at which noteParents prunes (tests lower it).
  std::size_t recordsAfterPruning = 0;
  std::size_t leastRecordsToPrune = kLeastRecordsToPrune;
  SpeciesTable species;
  /// The living species' members at each sample of the population history.
  SpeciesHistory speciesHistory;
};

/// A new world begins a new genealogy (the recording switch, the pruning floor and the species
/// distance stay).
void startGenealogy(Simulation& sim);

/// The lifetime id of the organism at (x, y), 0 when the cell holds none.
uint64_t organismId(const Simulation& sim, float x, float y);
/// The genealogy's record of an organism, or nullptr for an id never given or pruned.
const LifeRecord* lineageOf(const Simulation& sim, uint64_t id);

/// A holder outside the world (the window's clipboard, the inspector's copy source) keeps this id
/// and its ancestry from pruning until it lets go; 0 holds nothing.
void holdId(Simulation& sim, uint64_t id);
void releaseId(Simulation& sim, uint64_t id);
bool isHeld(const Simulation& sim, uint64_t id);

/// Drops every record with no living descendant: what stays is exactly the ancestry (the records
/// themselves included) of the organisms alive in the world and of the held ids, however often
/// and whenever it ran before. Extinct species stay in the species table.
void pruneGenealogy(Simulation& sim);

/// The newborn at (x, y) has come into being from these parents (0 for none): it gets the next id,
/// its genome is recorded and its species found. Called by each birth site once the newborn is
/// developed and its genome final (after any mutation), so that its kind and genome are known.
/// Prunes the genealogy when its records have doubled since the last pruning.
void noteParents(Simulation& sim, float x, float y, uint64_t firstParent = 0, uint64_t secondParent = 0);

/// The organism at (x, y), if any, ends its life at this tick (it died, or a newborn or a moving
/// animal took its cell).
void endLifeAt(Simulation& sim, float x, float y);
/// An animal's record moved from (x, y) to (toX, toY); whatever lived at the target has ended.
void moveLife(Simulation& sim, float x, float y, float toX, float toY);
/// Every organism is gone at once.
void endEveryLife(Simulation& sim);
