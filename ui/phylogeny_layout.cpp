#include "ui/phylogeny_layout.h"

#include "ui/species_shown.h"

#include <algorithm>
#include <cmath>

namespace {
/// A species' parent as the table gives it; 0 for an unknown species or a parent that is not
/// older than its child.
uint32_t parentOf(const std::vector<Species>& species, uint32_t id) {
  if (id == 0 || id > species.size()) return 0;
  const uint32_t parent = species[id - 1].parent;
  return parent < id ? parent : 0;
}

/// The nearest ancestor the tree shows, 0 for none.
uint32_t shownParentOf(const std::vector<Species>& species, uint32_t id) {
  uint32_t parent = parentOf(species, id);
  while (parent != 0 && !speciesShown(species[parent - 1])) parent = parentOf(species, parent);
  return parent;
}

double thicknessOf(int32_t peak, int32_t mostPeak) {
  if (mostPeak <= 0 || peak <= 0) return kThinnestLine;
  return kThinnestLine + (kThickestLine - kThinnestLine) * std::sqrt(double(std::min(peak, mostPeak)) / mostPeak);
}
}  // namespace

PhylogenyLayout phylogenyLayout(const std::vector<Species>& species, uint64_t now,
                                const std::unordered_set<uint32_t>& collapsed) {
  PhylogenyLayout layout;
  // children[0] are the roots; children[n] the species shown whose nearest shown ancestor is n.
  std::vector<std::vector<uint32_t>> children(species.size() + 1);
  int32_t mostPeak = 0;
  for (const Species& s : species) {
    if (s.id == 0 || s.id > species.size() || species[s.id - 1].id != s.id || !speciesShown(s)) continue;
    children[shownParentOf(species, s.id)].push_back(s.id);
    mostPeak = std::max(mostPeak, s.peak);
  }
  const auto foundedAt = [&](uint32_t id) { return species[id - 1].bornAtTick; };
  std::sort(children[0].begin(), children[0].end(),
            [&](uint32_t a, uint32_t b) { return std::pair(foundedAt(a), a) < std::pair(foundedAt(b), b); });
  for (std::size_t n = 1; n < children.size(); ++n)
    std::sort(children[n].begin(), children[n].end(),
              [&](uint32_t a, uint32_t b) { return std::pair(foundedAt(a), a) > std::pair(foundedAt(b), b); });

  layout.rowOfSpecies.assign(species.size() + 1, -1);
  layout.firstTick = now;
  layout.lastTick = 0;
  // Depth first without recursion: a line of descent may be thousands of species long. The stack
  // holds species still to place, with their parent's row; a negative entry closes a subtree.
  struct Pending {
    int64_t species;  ///< negative: the row whose subtree ends here
    int parentRow;
  };
  std::vector<Pending> stack;
  for (auto root = children[0].rbegin(); root != children[0].rend(); ++root) stack.push_back({*root, -1});
  while (!stack.empty()) {
    const Pending next = stack.back();
    stack.pop_back();
    if (next.species < 0) {
      layout.rows[std::size_t(-next.species - 1)].subtreeEnd = int(layout.rows.size());
      continue;
    }
    const Species& s = species[std::size_t(next.species) - 1];
    PhylogenyRow row;
    row.species = s.id;
    row.parentRow = next.parentRow;
    row.parent = next.parentRow >= 0 ? layout.rows[std::size_t(next.parentRow)].species : 0;
    row.from = s.bornAtTick;
    row.extinct = s.extinctAtTick.has_value();
    row.to = std::max(row.from, row.extinct ? *s.extinctAtTick : now);
    row.thickness = thicknessOf(s.peak, mostPeak);
    row.colour = s.colour;
    row.collapsed = collapsed.count(s.id) > 0 && !children[s.id].empty();
    const int at = int(layout.rows.size());
    layout.rowOfSpecies[s.id] = at;
    layout.firstTick = std::min(layout.firstTick, row.from);
    layout.lastTick = std::max(layout.lastTick, row.to);
    (row.extinct ? layout.extinct : layout.living) += 1;
    layout.rows.push_back(row);
    stack.push_back({-int64_t(at) - 1, 0});
    if (!row.collapsed) {
      for (auto child = children[s.id].rbegin(); child != children[s.id].rend(); ++child) stack.push_back({*child, at});
      continue;
    }
    // Count what the collapse hides.
    std::vector<uint32_t> below(children[s.id]);
    uint32_t hidden = 0;
    while (!below.empty()) {
      const uint32_t id = below.back();
      below.pop_back();
      ++hidden;
      below.insert(below.end(), children[id].begin(), children[id].end());
    }
    layout.rows.back().hidden = hidden;
  }
  if (layout.rows.empty()) layout.firstTick = layout.lastTick = now;
  return layout;
}

std::vector<uint32_t> collapsedAncestors(const std::vector<Species>& species, uint32_t id,
                                         const std::unordered_set<uint32_t>& collapsed) {
  std::vector<uint32_t> found;
  for (uint32_t parent = shownParentOf(species, id); parent != 0; parent = shownParentOf(species, parent))
    if (collapsed.count(parent)) found.push_back(parent);
  return found;
}
