// The species rule over a small world's run: plants and animals stay apart, no lone organism is
// listed, the largest species are drawn in colours told apart, and the figures that measure the
// rule (core/species_figures.h) say of the genealogy what a walk up its parents says.

#include "core/species_figures.h"

#include "core/lineage.h"
#include "core/species.h"
#include "core/species_colour.h"
#include "tests/simulation/world_file_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

namespace {
/// The first-parent line of an organism, itself first, up to its root.
std::vector<uint64_t> lineUp(const Simulation& sim, uint64_t id) {
  std::vector<uint64_t> line;
  for (const LifeRecord* r = lineageOf(sim, id); r; r = lineageOf(sim, r->parents[0])) line.push_back(r->id);
  return line;
}

/// Whether a species' living members are all the living descendants of their latest common
/// ancestor, and whether each descends from its founder: walked up each line, slowly.
std::pair<bool, bool> walkedAncestry(const Simulation& sim, const Species& s) {
  std::vector<std::vector<uint64_t>> lines;
  std::vector<uint64_t> living;
  for (const LifeRecord& r : sim.lineage.records)
    if (r.alive()) living.push_back(r.id);
  bool oneOrigin = true;
  for (uint64_t id : living) {
    if (lineageOf(sim, id)->species != s.id) continue;
    lines.push_back(lineUp(sim, id));
    oneOrigin = oneOrigin && std::ranges::find(lines.back(), s.founder) != lines.back().end();
  }
  // The latest common ancestor: the first node of one line found in every other.
  uint64_t common = 0;
  for (uint64_t candidate : lines.front())
    if (std::ranges::all_of(lines, [&](const auto& line) { return std::ranges::find(line, candidate) != line.end(); })) {
      common = candidate;
      break;
    }
  const auto below = std::ranges::count_if(living, [&](uint64_t id) {
    const std::vector<uint64_t> line = lineUp(sim, id);
    return common == 0 || std::ranges::find(line, common) != line.end();
  });
  return {below == s.living(), oneOrigin};
}

TEST(SpeciesOfARun, KeepPlantsAndAnimalsApartListNoLoneOrganismAndDrawTheLargestApart) {
  HeadlessWorld w(1);
  w.sim.lineage.species.spread = 40;  // a short run: a small distance gives species to compare
  startHeadlessWorld(w.sim, 200, 20);
  w.run(4'000);  // a species-history sample at the last tick: it is a repaint's
  const Simulation& sim = w.sim;

  std::map<uint32_t, std::array<int, 2>> livingByKind;
  for (const LifeRecord& r : sim.lineage.records)
    if (r.alive()) ++livingByKind[r.species][r.animal];
  int listed = 0;
  for (const Species& s : sim.lineage.species.all) {
    SCOPED_TRACE(speciesName(s.id));
    const std::array<int, 2> kinds = livingByKind[s.id];
    EXPECT_TRUE(kinds[0] == 0 || kinds[1] == 0);
    EXPECT_EQ(kinds, (std::array<int, 2>{s.plants, s.animals}));
    if (s.living() == 1) {
      EXPECT_FALSE(isListed(s));
    }
    listed += s.living() > 0 && isListed(s);
  }
  // Merges moved members and their traits: the species' sums are those of their living members.
  const auto recounted = std::make_unique<Simulation>(*sim.random, *sim.clock);
  recounted->lineage = sim.lineage;
  recountSpeciesTraits(*recounted);
  EXPECT_EQ(sim.lineage.species.livingTraitSums, recounted->lineage.species.livingTraitSums);
  EXPECT_LT(sim.lineage.species.all.size(), sim.lineage.lastId / 4);  // merged, and no species per organism
  const SpeciesFigures f = speciesFigures(sim);
  ASSERT_GT(listed, 12);  // enough species to compare, more than are kept apart in colour
  EXPECT_EQ(f.listed, listed);
  EXPECT_EQ(f.mixedKinds, 0);
  EXPECT_GE(f.leastColourDifference, 10);
  EXPECT_LT(f.unassigned, f.population / 10);
  EXPECT_GT(f.holdingNinetyPercent, 0);

  const SpeciesAncestry ancestry = speciesAncestry(sim);
  int compared = 0;
  for (const Species& s : sim.lineage.species.all) {
    if (s.living() < 2 || compared++ == 12) continue;
    SCOPED_TRACE(speciesName(s.id));
    const auto [clade, oneOrigin] = walkedAncestry(sim, s);
    EXPECT_EQ(ancestry.clade[s.id], clade);
    EXPECT_EQ(ancestry.oneOrigin[s.id], oneOrigin);
  }
}
}  // namespace
