/*
 * Follows descent through the genealogy in both directions: back by looking up one first parent
 * after another, and forward by a single sweep that marks descendants as it goes. The sweep and
 * its binary searches need the records sorted by id.
 */
#include "core/ancestry.h"

#include "core/lineage.h"
#include "core/world.h"

#include <algorithm>

std::vector<uint64_t> lineToRoot(const Simulation& sim, uint64_t id) {
  std::vector<uint64_t> line;
  for (const LifeRecord* record = lineageOf(sim, id); record; record = lineageOf(sim, record->parents[0]))
    line.push_back(record->id);
  return line;
}

AncestryStep ancestryStep(const Simulation& sim, uint64_t id) {
  AncestryStep step;
  step.id = id;
  const LifeRecord* record = lineageOf(sim, id);
  if (!record) return step;
  step.firstParent = record->parents[0];
  step.otherParent = record->parents[1];
  const LifeRecord* parent = lineageOf(sim, step.firstParent);
  // Either genome may be absent; changedGenes then stays empty, just as when nothing differs.
  if (parent && parent->genome && record->genome) step.changedGenes = genesDifferingFrom(*record->genome, *parent->genome);
  return step;
}

LivingDescendants livingDescendants(const Simulation& sim, uint64_t id, std::size_t mostListed) {
  LivingDescendants found;
  const std::vector<LifeRecord>& records = sim.lineage.records;
  const auto start = std::lower_bound(records.begin(), records.end(), id,
                                      [](const LifeRecord& r, uint64_t wanted) { return r.id < wanted; });
  // The search stops at the next larger id when `id` has no record, hence the second test.
  if (start == records.end() || start->id != id) return found;
  // descends[i]: the record start + i is `id` or one of its descendants.
  std::vector<bool> descends(std::size_t(records.end() - start), false);
  descends[0] = true;
  const auto descendsFrom = [&](uint64_t parent) {
    // Also settles 0, the mark for no parent, without a search.
    if (parent < id) return false;
    const auto at = std::lower_bound(start, records.end(), parent,
                                     [](const LifeRecord& r, uint64_t wanted) { return r.id < wanted; });
    return at != records.end() && at->id == parent && descends[std::size_t(at - start)];
  };
  for (std::size_t i = 1; i < descends.size(); ++i) {
    const LifeRecord& record = start[std::ptrdiff_t(i)];
    if (!descendsFrom(record.parents[0]) && !descendsFrom(record.parents[1])) continue;
    descends[i] = true;
    // A dead descendant is already marked by now, so its living children are still found through
    // it.
    if (!record.alive()) continue;
    ++found.total;
    if (found.listed.size() < mostListed) found.listed.push_back(record.id);
  }
  return found;
}
