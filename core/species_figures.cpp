/*
 * Measures how well the species division fits the genealogy and the traits of the living
 * organisms. speciesFigures gathers the results: it sorts the listed species by size, takes their
 * shares of the living, then calls speciesAncestry for the descent tests and the two trait
 * measures for how compact and separate the species are. Everything is computed afresh from the
 * lineage records and the species table, and the simulation is not changed.
 */
#include "core/species_figures.h"

#include "core/lineage.h"
#include "core/species_colour.h"
#include "core/world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

// Builds the forest of first parents over the records, using record indexes instead of ids, and
// tests each species against it. The records must be in ascending id order, because parents are
// found by binary search.
SpeciesAncestry speciesAncestry(const Simulation& sim) {
  const std::vector<LifeRecord>& records = sim.lineage.records;
  const std::size_t n = records.size(), none = n;
  std::vector<std::size_t> parent(n, none);
  std::vector<std::vector<std::size_t>> children(n);
  std::vector<std::size_t> roots;
  for (std::size_t k = 0; k < n; ++k) {
    const uint64_t first = records[k].parents[0];
    // Searching only the records before k makes a parent's index smaller than its child's, which
    // the sweep from the newest down depends on. An organism whose first parent is 0 or has no
    // record becomes a root.
    auto it = std::lower_bound(records.begin(), records.begin() + std::ptrdiff_t(k), first,
                               [](const LifeRecord& r, uint64_t id) { return r.id < id; });
    if (first != 0 && it != records.begin() + std::ptrdiff_t(k) && it->id == first) {
      parent[k] = std::size_t(it - records.begin());
      children[parent[k]].push_back(k);
    } else {
      roots.push_back(k);
    }
  }
  // Depth and preorder, without recursion; living descendants by a sweep from the newest down.
  std::vector<uint32_t> depth(n, 0), order(n, 0), size(n, 1);
  std::vector<int64_t> livingBelow(n, 0);
  uint32_t next = 0;
  // Pushed in reverse, so roots, and likewise children, are popped in record order.
  std::vector<std::size_t> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    const std::size_t k = stack.back();
    stack.pop_back();
    // Numbering in preorder gives each subtree one unbroken range: a record numbered 4 with size 3
    // covers 4, 5 and 6.
    order[k] = next++;
    for (auto c = children[k].rbegin(); c != children[k].rend(); ++c) depth[*c] = depth[k] + 1, stack.push_back(*c);
  }
  // Children come after their parents, so each record's totals are complete before they are added
  // to its parent's.
  for (std::size_t k = n; k-- > 0;) {
    livingBelow[k] += records[k].alive();
    if (parent[k] != none) livingBelow[parent[k]] += livingBelow[k], size[parent[k]] += size[k];
  }
  const std::size_t speciesCount = sim.lineage.species.all.size();
  // The nearest common ancestor of a species' living members is that of its first and last members
  // in preorder, so these two stand for the whole species.
  std::vector<std::size_t> earliest(speciesCount + 1, none), latest(speciesCount + 1, none);
  for (std::size_t k = 0; k < n; ++k) {
    if (!records[k].alive()) continue;
    const uint32_t s = records[k].species;
    if (earliest[s] == none || order[k] < order[earliest[s]]) earliest[s] = k;
    if (latest[s] == none || order[k] > order[latest[s]]) latest[s] = k;
  }
  const int64_t population = std::ranges::count_if(records, [](const LifeRecord& r) { return r.alive(); });
  // A species with no living member keeps these starting values: not a clade, but of one origin.
  SpeciesAncestry ancestry{std::vector<bool>(speciesCount + 1, false), std::vector<bool>(speciesCount + 1, true)};
  for (std::size_t k = 0; k < n; ++k) {
    if (!records[k].alive()) continue;
    const Species& s = sim.lineage.species.all[records[k].species - 1];
    const LifeRecord* founder = lineageOf(sim, s.founder);
    const std::size_t f = founder ? std::size_t(founder - records.data()) : none;
    // A living member outside the founder's subtree, or a founder without a record, means the
    // species is not of one origin.
    if (f == none || order[k] < order[f] || order[k] >= order[f] + size[f]) ancestry.oneOrigin[s.id] = false;
  }
  for (const Species& s : sim.lineage.species.all) {
    if (earliest[s.id] == none) continue;
    std::size_t a = earliest[s.id], b = latest[s.id];
    // The deeper of the two climbs, and on equal depth `a` goes first, so they meet at the nearest
    // common ancestor. In separate trees one of them climbs past its root to `none`, which ends
    // the loop before it is used as an index.
    while (a != b && a != none && b != none) {
      if (depth[a] >= depth[b]) a = parent[a];
      else b = parent[b];
    }
    // Without a common ancestor the whole population is compared, as if all roots shared one.
    const int64_t below = (a == b && a != none) ? livingBelow[a] : population;
    // The ancestor's living descendants include all the species' living members, so equal counts
    // mean that no other species lives among them.
    ancestry.clade[s.id] = below == s.living();
  }
  return ancestry;
}

// The squared deviations from the species' means as a share of those from the overall mean, over
// all traits. With one trait, species at {0, 2} and {10, 12} give 4 / 104, about 0.04; lower means
// tighter species.
double varianceWithinSpecies(const Simulation& sim) {
  const std::size_t speciesCount = sim.lineage.species.all.size();
  std::vector<std::array<double, kExpressedTraits>> sums(speciesCount + 1);
  std::vector<double> counts(speciesCount + 1, 0);
  std::vector<std::pair<uint32_t, ExpressedTraits>> members;
  for (const LifeRecord& r : sim.lineage.records) {
    // Unlisted species are left out: a lone member lies exactly on its own mean and would lower
    // the share.
    if (!r.alive() || !isListed(*speciesById(sim, r.species))) continue;
    members.emplace_back(r.species, expressedTraits(*r.genome));
    for (int t = 0; t < kExpressedTraits; ++t) sums[r.species][t] += double(members.back().second[t]);
    counts[r.species] += 1;
  }
  std::array<double, kExpressedTraits> all{};
  for (std::size_t s = 0; s <= speciesCount; ++s)
    for (int t = 0; t < kExpressedTraits; ++t) all[t] += sums[s][t];
  double within = 0, total = 0;
  for (const auto& [species, traits] : members)
    for (int t = 0; t < kExpressedTraits; ++t) {
      const double x = double(traits[t]);
      within += std::pow(x - sums[species][t] / counts[species], 2);
      total += std::pow(x - all[t] / double(members.size()), 2);
    }
  // The total is 0 when there are no members or all have the same traits.
  return total > 0 ? within / total : 0;
}

// The mean over sampled organisms of (b - a) / max(a, b), where a is the mean trait distance to
// its own species and b that to the nearest other one. With a = 2 and b = 8 an organism scores
// 0.75.
double speciesSilhouette(const Simulation& sim) {
  std::vector<std::pair<uint32_t, ExpressedTraits>> all;
  for (const LifeRecord& r : sim.lineage.records)
    if (r.alive() && isListed(*speciesById(sim, r.species))) all.emplace_back(r.species, expressedTraits(*r.genome));
  std::vector<std::pair<uint32_t, ExpressedTraits>> sample;
  // Rounding up keeps the sample to at most 2,000, since every pair is compared: 4,500 organisms
  // give a step of 3 and a sample of 1,500.
  const std::size_t step = std::max<std::size_t>(1, (all.size() + 1'999) / 2'000);
  for (std::size_t k = 0; k < all.size(); k += step) sample.push_back(all[k]);
  double sum = 0;
  for (std::size_t i = 0; i < sample.size(); ++i) {
    std::unordered_map<uint32_t, std::pair<double, int>> toSpecies;  // distance sum, count
    for (std::size_t j = 0; j < sample.size(); ++j) {
      if (j == i) continue;
      auto& [distance, count] = toSpecies[sample[j].first];
      distance += double(traitDistance(sample[i].second, sample[j].second));
      ++count;
    }
    const auto own = toSpecies.find(sample[i].first);
    // The only sampled member of its species adds 0 but still counts in the final division.
    if (own == toSpecies.end()) continue;
    const double a = own->second.first / own->second.second;
    double b = std::numeric_limits<double>::infinity();
    for (const auto& [species, d] : toSpecies)
      if (species != sample[i].first) b = std::min(b, d.first / d.second);
    // With no other species in the sample b stays infinite and the organism adds 0; the second
    // test avoids 0 / 0 when both distances are 0.
    if (std::isfinite(b) && std::max(a, b) > 0) sum += (b - a) / std::max(a, b);
  }
  return sample.empty() ? 0 : sum / double(sample.size());
}

SpeciesFigures speciesFigures(const Simulation& sim) {
  SpeciesFigures f;
  f.population = sim.population;
  std::vector<const Species*> listed;
  for (const Species& s : sim.lineage.species.all) {
    if (s.living() == 0) continue;
    f.mixedKinds += s.plants > 0 && s.animals > 0;
    if (isListed(s)) listed.push_back(&s);
    else f.unassigned += s.living();
  }
  std::ranges::sort(listed, [](const Species* a, const Species* b) { return a->living() > b->living(); });
  f.listed = int(listed.size());
  // At least 1, because it is a divisor below.
  const int living = std::max(1, int(std::ranges::count_if(sim.lineage.records, [](auto& r) { return r.alive(); })));
  int held = 0;
  for (const Species* s : listed) {
    // Whole-number form of held / living >= 0.9. With 100 living and species of 50, 30 and 15,
    // held goes 50, 80, 95, so three species are counted.
    if (10 * held >= 9 * living) break;
    held += s->living();
    ++f.holdingNinetyPercent;
  }
  // 0 means that the listed species together hold less than ninety percent.
  if (10 * held < 9 * living) f.holdingNinetyPercent = 0;
  f.aboveOnePercent = int(std::ranges::count_if(listed, [&](const Species* s) { return 100 * s->living() >= living; }));
  const SpeciesAncestry ancestry = speciesAncestry(sim);
  auto shareOfListed = [&](const std::vector<bool>& which) {
    return listed.empty() ? 0.0
                          : double(std::ranges::count_if(listed, [&](const Species* s) { return which[s->id]; })) /
                                double(listed.size());
  };
  f.cladeShare = shareOfListed(ancestry.clade);
  f.oneOriginShare = shareOfListed(ancestry.oneOrigin);
  f.withinVariance = varianceWithinSpecies(sim);
  f.silhouette = speciesSilhouette(sim);
  // 1e9 is only a start for the minimum; with fewer than two listed species there is no pair, and
  // the figure is 0.
  f.leastColourDifference = listed.size() > 1 ? 1e9 : 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(12, listed.size()); ++i)
    for (std::size_t j = 0; j < i; ++j)
      f.leastColourDifference =
          std::min(f.leastColourDifference, colourDifference(labOf(listed[i]->colour), labOf(listed[j]->colour)));
  // The sort above put the largest species first.
  f.largestShare = listed.empty() ? 0 : double(listed[0]->living()) / living;
  return f;
}

