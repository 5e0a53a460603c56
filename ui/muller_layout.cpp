#include "ui/muller_layout.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace {
/// The samples to lay out: the first in each of `columns` equal stretches of the samples' time;
/// the newest takes the place of the first in the last stretch, so that the plot ends now. A
/// sample no later than the one chosen before it (a history out of order) is passed over.
std::vector<std::size_t> chosenSamples(const std::vector<SpeciesSample>& samples, int columns) {
  std::vector<std::size_t> chosen;
  if (samples.empty()) return chosen;
  const uint64_t first = samples.front().tick;
  const uint64_t span = samples.back().tick > first ? samples.back().tick - first : 0;
  const double last = double(std::max(columns, 1) - 1);
  const auto stretchOf = [&](uint64_t tick) {
    return span == 0 ? int64_t(0) : int64_t(double(std::clamp(tick, first, first + span) - first) * last / double(span));
  };
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (!chosen.empty() && (samples[i].tick <= samples[chosen.back()].tick ||
                            stretchOf(samples[i].tick) == stretchOf(samples[chosen.back()].tick)))
      continue;
    chosen.push_back(i);
  }
  const std::size_t newest = samples.size() - 1;
  if (chosen.back() != newest && samples[newest].tick > samples[chosen.back()].tick) {
    if (stretchOf(samples[newest].tick) == stretchOf(samples[chosen.back()].tick)) chosen.back() = newest;
    else chosen.push_back(newest);
  }
  return chosen;
}

/// A species' parent as the table gives it; 0 for an unknown species or a parent that is not
/// older than its child (a parent is always founded first, so no loop can form).
uint32_t parentOf(const std::vector<Species>& species, uint32_t id) {
  if (id == 0 || id > species.size()) return 0;
  const uint32_t parent = species[id - 1].parent;
  return parent < id ? parent : 0;
}

struct Tree {
  std::vector<uint32_t> order;               ///< species ids, depth first
  std::vector<int> parent;                   ///< each band's parent band, -1 for a root
  std::vector<std::vector<int>> children;    ///< each band's children, oldest first
  std::unordered_map<uint32_t, int> bandOf;  ///< species id to band
};

using ParentOf = std::function<uint32_t(uint32_t)>;

/// The species living in the chosen samples and their ancestors, depth first from the oldest root.
Tree speciesTree(const ParentOf& parentBand, const std::vector<SpeciesSample>& samples,
                 const std::vector<std::size_t>& chosen) {
  std::unordered_map<uint32_t, std::vector<uint32_t>> childrenOf;  // 0 holds the roots
  std::unordered_map<uint32_t, bool> known;
  for (std::size_t i : chosen)
    for (const SpeciesShare& share : samples[i].shares)
      for (uint32_t id = share.species; id != 0 && !known[id]; id = parentBand(id)) {
        known[id] = true;
        childrenOf[parentBand(id)].push_back(id);
      }
  for (auto& [id, children] : childrenOf) std::sort(children.begin(), children.end());

  Tree tree;
  std::vector<std::pair<uint32_t, int>> stack;  // species and its parent band
  const std::vector<uint32_t>& roots = childrenOf[0];
  for (auto root = roots.rbegin(); root != roots.rend(); ++root) stack.emplace_back(*root, -1);
  while (!stack.empty()) {
    const auto [id, parent] = stack.back();
    stack.pop_back();
    const int band = int(tree.order.size());
    tree.order.push_back(id);
    tree.parent.push_back(parent);
    tree.children.emplace_back();
    tree.bandOf[id] = band;
    if (parent >= 0) tree.children[std::size_t(parent)].push_back(band);
    const auto found = childrenOf.find(id);
    if (found == childrenOf.end()) continue;
    for (auto child = found->second.rbegin(); child != found->second.rend(); ++child) stack.emplace_back(*child, band);
  }
  return tree;
}

/// One column's edges, in members counted from the bottom (exact for whole counts); a child's
/// edges are kept within its parent's, which rounding could otherwise overstep by a hair.
void layOutColumn(const Tree& tree, const SpeciesSample& sample, std::vector<double>& lower, std::vector<double>& upper) {
  const std::size_t n = tree.order.size();
  std::vector<double> own(n, 0), total(n, 0);
  for (const SpeciesShare& share : sample.shares) {
    const auto found = tree.bandOf.find(share.species);
    if (found != tree.bandOf.end())
      own[std::size_t(found->second)] += double(std::max(share.plants, 0)) + double(std::max(share.animals, 0));
  }
  for (std::size_t b = 0; b < n; ++b) total[b] = own[b];
  for (std::size_t b = n; b-- > 0;)
    if (tree.parent[b] >= 0) total[std::size_t(tree.parent[b])] += total[b];
  double whole = 0;
  for (std::size_t b = 0; b < n; ++b) {
    if (tree.parent[b] >= 0) continue;
    lower[b] = whole;
    whole += total[b];
    upper[b] = whole;
  }
  for (std::size_t b = 0; b < n; ++b) {
    const std::vector<int>& children = tree.children[b];
    const double gap = own[b] / double(children.size() + 1);
    double at = lower[b] + gap;
    for (int child : children) {
      const auto c = std::size_t(child);
      lower[c] = std::min(at, upper[b]);
      at += total[c];
      upper[c] = std::min(at, upper[b]);
      at += gap;
    }
  }
  for (std::size_t b = 0; b < n; ++b) {
    lower[b] = whole > 0 ? lower[b] / whole : 0;
    upper[b] = whole > 0 ? upper[b] / whole : 0;
  }
}

/// The chosen samples with each species replaced by the one whose band draws it, and the tree
/// of those bands: the `mostBands` species covering the most of the plot (their own members'
/// shares summed over its columns) and `keep`; the rest in their nearest such ancestor's band
/// or in kOtherSpecies'.
struct MergedBands {
  std::vector<SpeciesSample> samples;
  std::unordered_set<uint32_t> kept;
  std::unordered_map<uint32_t, uint32_t> merged;  ///< species drawn in each band besides its own
};

MergedBands mergeSmallSpecies(const std::vector<Species>& species, const std::vector<SpeciesSample>& samples,
                              const std::vector<std::size_t>& chosen, std::size_t mostBands, uint32_t keep) {
  // Indexed by id: a world of thousands of species has millions of shares to read. A species
  // unknown to the table is drawn with the others.
  const auto known = [&](uint32_t id) { return id != 0 && id <= species.size(); };
  const auto members = [](const SpeciesShare& share) { return double(std::max(share.plants, 0) + std::max(share.animals, 0)); };
  std::vector<double> area(species.size() + 1, 0);
  for (std::size_t i : chosen) {
    double whole = 0;
    for (const SpeciesShare& share : samples[i].shares) whole += members(share);
    if (whole <= 0) continue;
    for (const SpeciesShare& share : samples[i].shares)
      if (known(share.species)) area[share.species] += members(share) / whole;
  }
  std::vector<std::pair<double, uint32_t>> ranked;
  for (uint32_t id = 1; id < area.size(); ++id)
    if (area[id] > 0) ranked.emplace_back(-area[id], id);
  const std::size_t banded = std::min(mostBands, ranked.size());
  std::partial_sort(ranked.begin(), ranked.begin() + std::ptrdiff_t(banded), ranked.end());
  MergedBands result;
  for (std::size_t k = 0; k < banded; ++k) result.kept.insert(ranked[k].second);
  if (known(keep) && area[keep] > 0) result.kept.insert(keep);
  std::vector<uint32_t> bandOf(species.size() + 1, 0);  // 0: not looked up yet
  const auto bandFor = [&](uint32_t id) {
    if (!known(id)) return kOtherSpecies;
    if (bandOf[id] != 0) return bandOf[id];
    uint32_t band = id;
    while (band != 0 && !result.kept.count(band)) band = parentOf(species, band);
    band = band == 0 ? kOtherSpecies : band;
    if (band != id) ++result.merged[band];
    return bandOf[id] = band;
  };
  // Each sample holds one share per band: the members of the species drawn in it summed.
  std::unordered_map<uint32_t, std::size_t> slotOf;
  std::vector<SpeciesShare> sums;
  for (std::size_t i : chosen) {
    for (SpeciesShare& sum : sums) sum.plants = sum.animals = 0;
    for (const SpeciesShare& share : samples[i].shares) {
      const uint32_t band = bandFor(share.species);
      const auto [slot, added] = slotOf.try_emplace(band, sums.size());
      if (added) sums.push_back({band, 0, 0});
      sums[slot->second].plants += std::max(share.plants, 0);
      sums[slot->second].animals += std::max(share.animals, 0);
    }
    SpeciesSample sample{samples[i].tick, {}};
    for (const SpeciesShare& sum : sums)
      if (sum.plants + sum.animals > 0) sample.shares.push_back(sum);
    result.samples.push_back(std::move(sample));
  }
  return result;
}
}  // namespace

MullerLayout mullerLayout(const std::vector<Species>& species, const std::vector<SpeciesSample>& samples, int columns,
                          std::size_t mostBands, uint32_t keep) {
  std::vector<std::size_t> chosen = chosenSamples(samples, columns);
  const std::vector<SpeciesSample>* laidOut = &samples;
  ParentOf parent = [&species](uint32_t id) { return parentOf(species, id); };
  MergedBands merged;
  if (mostBands > 0) {
    merged = mergeSmallSpecies(species, samples, chosen, mostBands, keep);
    laidOut = &merged.samples;
    for (std::size_t i = 0; i < chosen.size(); ++i) chosen[i] = i;
    parent = [&species, &merged](uint32_t id) {
      uint32_t band = id == kOtherSpecies ? 0 : parentOf(species, id);
      while (band != 0 && !merged.kept.count(band)) band = parentOf(species, band);
      return band;
    };
  }
  const Tree tree = speciesTree(parent, *laidOut, chosen);
  MullerLayout layout;
  layout.bands.resize(tree.order.size());
  for (std::size_t b = 0; b < tree.order.size(); ++b) {
    layout.bands[b].species = tree.order[b];
    if (tree.parent[b] >= 0) layout.bands[b].parent = tree.order[std::size_t(tree.parent[b])];
    if (const auto found = merged.merged.find(tree.order[b]); found != merged.merged.end())
      layout.bands[b].merged = found->second;
    layout.bands[b].lower.reserve(chosen.size());
    layout.bands[b].upper.reserve(chosen.size());
  }
  std::vector<double> lower(tree.order.size()), upper(tree.order.size());
  for (std::size_t i : chosen) {
    layout.ticks.push_back((*laidOut)[i].tick);
    layOutColumn(tree, (*laidOut)[i], lower, upper);
    for (std::size_t b = 0; b < tree.order.size(); ++b) {
      layout.bands[b].lower.push_back(lower[b]);
      layout.bands[b].upper.push_back(upper[b]);
    }
  }
  return layout;
}

uint32_t speciesAtShare(const MullerLayout& layout, std::size_t column, double share) {
  if (column >= layout.ticks.size()) return 0;
  uint32_t found = 0;
  // Depth first, a band's descendants come after it: the last band holding the share is the
  // deepest, whose own part holds it.
  for (const MullerBand& band : layout.bands)
    if (band.lower[column] <= share && share < band.upper[column]) found = band.species;
  return found;
}
