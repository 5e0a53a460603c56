#pragma once
// Where the lines of the species tree lie: one row per species shown (speciesShown), from its
// founding to its extinction or now, its descendants in the rows below it. Plain arithmetic
// without Qt, so that it is checked on its own.

#include "core/species.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

/// The thinnest and thickest line of a species, in pixels, for the fewest and most members.
inline constexpr double kThinnestLine = 1.0, kThickestLine = 9.0;

struct PhylogenyRow {
  uint32_t species = 0;
  uint32_t parent = 0;  ///< the nearest shown ancestor, 0 for a root
  int parentRow = -1;   ///< that ancestor's row, -1 for a root
  uint64_t from = 0;    ///< the tick it was founded: its branch point on its parent's line
  uint64_t to = 0;      ///< the tick it died out, or now
  double thickness = kThinnestLine;  ///< pixels, rising with the square root of its peak
  int32_t colour = 0;                ///< its founder's display colour, packed as in Species
  bool extinct = false;
  bool collapsed = false;   ///< its descendants are hidden
  uint32_t hidden = 0;      ///< how many descendants a collapse hides
  int subtreeEnd = 0;       ///< one past the last row of its shown descendants
};

struct PhylogenyLayout {
  /// Depth first: a species, then the subtrees of its children, the newest child first, so that
  /// no branch crosses a line (an older sibling's branch point comes before every line below the
  /// newer ones). Roots run oldest first. Row n is drawn in slot n.
  std::vector<PhylogenyRow> rows;
  uint64_t firstTick = 0, lastTick = 0;  ///< the time the rows span
  int living = 0, extinct = 0;           ///< rows of each, collapsed ones' descendants left out
  /// The row of each species id (index id), -1 where it has none (hidden, not shown, unknown).
  std::vector<int> rowOfSpecies;

  int rowOf(uint32_t species) const {
    return species < rowOfSpecies.size() ? rowOfSpecies[species] : -1;
  }
};

/// The tree of `species` (id n at n - 1) at tick `now`; the descendants of the species in
/// `collapsed` are hidden. A parent that is not older than its child is taken for none, so that
/// a damaged table cannot form a loop.
PhylogenyLayout phylogenyLayout(const std::vector<Species>& species, uint64_t now,
                                const std::unordered_set<uint32_t>& collapsed = {});

/// The collapsed ancestors of a species, which hide it from the tree; empty when none does.
std::vector<uint32_t> collapsedAncestors(const std::vector<Species>& species, uint32_t id,
                                         const std::unordered_set<uint32_t>& collapsed);
