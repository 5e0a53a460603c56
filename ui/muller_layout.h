#pragma once
// Where the bands of a Muller plot lie: each species' share of the population over time, nested
// inside its parent species' band. Plain arithmetic without Qt, so that it is checked on its own.

#include "core/species.h"
#include "core/species_history.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

/// The band of the species that belong to no band of their own nor to an ancestor's.
inline constexpr uint32_t kOtherSpecies = std::numeric_limits<uint32_t>::max();

/// A species' band: at each column, the edges as shares of the population (0 at the bottom, 1 at
/// the top). It spans the species and all its descendants; the species' own members are what its
/// children's bands, lying inside it, leave uncovered. Equal edges where none of them lives.
struct MullerBand {
  uint32_t species = 0;
  uint32_t parent = 0;  ///< the species whose band holds this one, 0 for none
  uint32_t merged = 0;  ///< other species drawn in this band, having none of their own
  std::vector<double> lower, upper;
};

struct MullerLayout {
  std::vector<uint64_t> ticks;  ///< the tick of each column's sample, rising
  /// Depth first along the species tree, a parent before its children (drawn in this order, a
  /// child covers its part of its parent's band).
  std::vector<MullerBand> bands;
};

/// The layout of `samples` (oldest first), at most `columns` of them spread over their time: the
/// first sample in each of `columns` equal stretches of time. `species` is every species founded
/// (id n at n - 1), whose parents give the tree. A parent's own share is cut into equal parts
/// around its children's bands, so that each child grows out of the middle of its parent.
/// With `mostBands` above 0, only that many species get a band of their own: those covering the
/// most of the plot, and `keep` besides; every other species is drawn in the band of its nearest
/// ancestor that has one, or in the band of kOtherSpecies, laid on top.
MullerLayout mullerLayout(const std::vector<Species>& species, const std::vector<SpeciesSample>& samples, int columns,
                          std::size_t mostBands = 0, uint32_t keep = 0);

/// The species whose own part of its band holds `share` at `column`, 0 for none.
uint32_t speciesAtShare(const MullerLayout& layout, std::size_t column, double share);
