#pragma once
// An organism's place in the genealogy as a user walks it: its line of first parents back to a
// root, what each step changed, and its living descendants. Reads the genealogy and changes
// nothing of it.

#include <cstddef>
#include <cstdint>
#include <vector>

struct Simulation;

/// Living descendants are listed up to this many; past it they are only counted.
inline constexpr std::size_t kMostDescendantsListed = 300;

/// One organism on a line of descent.
struct AncestryStep {
  uint64_t id = 0;
  uint64_t firstParent = 0;  ///< the next step back, 0 for a root
  uint64_t otherParent = 0;  ///< the second parent (the partner of a mating), 0 for none
  /// The genes (0-based, as genesDifferingFrom counts them) in which its genome differs from its
  /// first parent's; empty for a root or a parent whose record is gone.
  std::vector<int32_t> changedGenes;
};

/// The ids from `id` back through each first parent to a root, `id` first. The walk stops early
/// at a first parent that is no longer in the genealogy. Empty when `id` has no record.
std::vector<uint64_t> lineToRoot(const Simulation& sim, uint64_t id);

/// The step of a line at `id`; only its id is set when `id` has no record.
AncestryStep ancestryStep(const Simulation& sim, uint64_t id);

struct LivingDescendants {
  std::vector<uint64_t> listed;  ///< the first ones by id, at most the number asked for
  std::size_t total = 0;         ///< all of them
};

/// The organisms alive now (in the world or held outside it) that descend from `id` through
/// either parent, `id` itself excluded. One sweep over the records after `id`'s: parents have
/// smaller ids than their children, so each parent is met before its children.
LivingDescendants livingDescendants(const Simulation& sim, uint64_t id, std::size_t mostListed = kMostDescendantsListed);
