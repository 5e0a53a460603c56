/*
 * Keeps the genealogy in step with the world: a birth appends a record and writes its id into the
 * cell grid, a move carries the id to another cell, and a death stamps the record and takes the
 * organism out of its species. Ids rise by one per birth, and records are only appended or
 * compacted in order, so lookups can use binary search. Pruning is triggered from noteParents and
 * treats the ids in the grid and the held ids as its starting points.
 */
#include "core/lineage.h"

#include "core/world.h"

#include <algorithm>
#include <unordered_set>

namespace {
// The grid is empty before the first birth, so this must hold before a cell is indexed.
bool keeping(const Simulation& sim) { return sim.lineage.recording && !sim.lineage.idOfCell.empty(); }

// The pointer leads into the records vector: it is good only until a record is appended or pruning
// moves them. Id 0 finds nothing, since ids start at 1.
LifeRecord* recordOf(Lineage& lineage, uint64_t id) {
  auto it = std::lower_bound(lineage.records.begin(), lineage.records.end(), id,
                             [](const LifeRecord& r, uint64_t wanted) { return r.id < wanted; });
  return it != lineage.records.end() && it->id == id ? &*it : nullptr;
}

void endLife(Simulation& sim, uint64_t& idInCell) {
  if (idInCell == 0) return;
  // Only an open record is stamped, so a life gets one death tick and leaves its species once.
  if (LifeRecord* record = recordOf(sim.lineage, idInCell); record && record->alive()) {
    record->diedAtTick = sim.observation.ticks;
    leaveSpecies(sim, record->species, record->animal, record->genome ? *record->genome : std::u16string());
  }
  idInCell = 0;
}

/// The genome string to keep for a newborn: a parent's own when it is the same.
std::shared_ptr<const std::u16string> sharedGenome(const std::u16string& genome, const LifeRecord* first,
                                                   const LifeRecord* second) {
  // Compares the text itself; if both parents match, the first one's string is shared.
  for (const LifeRecord* parent : {first, second})
    if (parent && parent->genome && *parent->genome == genome) return parent->genome;
  return std::make_shared<const std::u16string>(genome);
}
}  // namespace

uint64_t organismId(const Simulation& sim, float x, float y) {
  return sim.lineage.idOfCell.empty() ? 0 : sim.lineage.idOfCell[std::size_t(cellIndex(x, y))];
}

const LifeRecord* lineageOf(const Simulation& sim, uint64_t id) {
  return id == 0 ? nullptr : recordOf(const_cast<Lineage&>(sim.lineage), id);
}

void noteParents(Simulation& sim, float x, float y, uint64_t firstParent, uint64_t secondParent) {
  Lineage& lineage = sim.lineage;
  if (!lineage.recording) return;
  if (lineage.idOfCell.empty()) lineage.idOfCell.assign(kWorldCells, 0);
  const LifeCell& cell = cellAt(sim, x, y);
  // A parent whose record is gone (pruned while held, or never given) leaves the newborn a root.
  const LifeRecord* first = recordOf(lineage, firstParent);
  const LifeRecord* second = recordOf(lineage, secondParent);
  // A single known parent thus ends up in `first`, which supplies the species and parents[0].
  if (!first) std::swap(first, second);
  LifeRecord record;
  record.id = ++lineage.lastId;
  record.parents = {first ? first->id : 0, second ? second->id : 0};
  record.bornAtTick = sim.observation.ticks;
  record.animal = cell.isAnimal();
  record.displayColour = cell.displayColour;
  record.genome = sharedGenome(cell.genome, first, second);
  for (const LifeRecord* parent : {first, second})
    if (parent) record.generation = std::max(record.generation, parent->generation + 1);
  record.species = joinSpecies(sim, first ? first->species : 0, record.id, cell.genome, cell.displayColour,
                               record.animal);
  // Whatever lived in the cell ended when the newborn's birth took it (noteBirth).
  lineage.idOfCell[std::size_t(cellIndex(x, y))] = record.id;
  // `first` and `second` point into this vector, and push_back may reallocate it, so they must not
  // be used from here on.
  lineage.records.push_back(std::move(record));
  // At the default floor, 3,000 records left by the last pruning put the next at 6,000, while
  // 1,000 left put it at 4,096. The grid already names the newborn, so its record survives.
  if (lineage.records.size() >= std::max(lineage.leastRecordsToPrune, 2 * lineage.recordsAfterPruning))
    pruneGenealogy(sim);
}

void holdId(Simulation& sim, uint64_t id) {
  if (id != 0) sim.lineage.heldIds.push_back(id);
}

void releaseId(Simulation& sim, uint64_t id) {
  std::vector<uint64_t>& held = sim.lineage.heldIds;
  // Erases one entry only, so an id held twice stays held until the second release.
  if (auto it = std::find(held.begin(), held.end(), id); it != held.end()) held.erase(it);
}

bool isHeld(const Simulation& sim, uint64_t id) {
  return id != 0 && std::ranges::find(sim.lineage.heldIds, id) != sim.lineage.heldIds.end();
}

// Parents have smaller ids than their children, so one sweep from the newest record down meets
// every child before its parents: a record is wanted when alive, held or a wanted one's parent.
void pruneGenealogy(Simulation& sim) {
  Lineage& lineage = sim.lineage;
  std::unordered_set<uint64_t> wanted(lineage.heldIds.begin(), lineage.heldIds.end());
  wanted.reserve(lineage.records.size());
  for (uint64_t id : lineage.idOfCell)
    if (id != 0) wanted.insert(id);
  std::vector<bool> keep(lineage.records.size());
  for (std::size_t i = lineage.records.size(); i-- > 0;) {
    const LifeRecord& r = lineage.records[i];
    if (!wanted.contains(r.id)) continue;
    keep[i] = true;
    for (uint64_t parent : r.parents)
      if (parent != 0) wanted.insert(parent);
  }
  std::size_t kept = 0;
  // Compacting in order keeps the records sorted by id, which recordOf depends on.
  for (std::size_t i = 0; i < lineage.records.size(); ++i)
    if (keep[i]) lineage.records[kept++] = std::move(lineage.records[i]);
  lineage.records.resize(kept);
  lineage.recordsAfterPruning = kept;
}

void startGenealogy(Simulation& sim) {
  Lineage fresh;
  fresh.recording = sim.lineage.recording;
  fresh.leastRecordsToPrune = sim.lineage.leastRecordsToPrune;
  fresh.species.spread = sim.lineage.species.spread;
  // A distance that follows the population starts afresh; a fixed one is kept.
  if (fresh.species.spread <= 0) fresh.species.distance = sim.lineage.species.distance;
  // The held ids are dropped and lastId returns to 0, so ids from the earlier world mean nothing
  // in this one.
  sim.lineage = std::move(fresh);
}

void endLifeAt(Simulation& sim, float x, float y) {
  if (keeping(sim)) endLife(sim, sim.lineage.idOfCell[std::size_t(cellIndex(x, y))]);
}

void moveLife(Simulation& sim, float x, float y, float toX, float toY) {
  if (!keeping(sim)) return;
  const std::size_t from = std::size_t(cellIndex(x, y)), to = std::size_t(cellIndex(toX, toY));
  // Without this, a move onto the same cell would end the mover's own life.
  if (from == to) return;
  std::vector<uint64_t>& ids = sim.lineage.idOfCell;
  // The occupant must end before its id is overwritten, or its record would stay open with no cell
  // naming it.
  endLife(sim, ids[to]);
  ids[to] = ids[from];
  ids[from] = 0;
}

void endEveryLife(Simulation& sim) {
  if (!keeping(sim)) return;
  for (uint64_t& id : sim.lineage.idOfCell) endLife(sim, id);
}
