// The Muller plot's bands: nested along the species tree, each species' own part as large as its
// share of the population, nothing for a species without living members.

#include "ui/muller_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {
/// A species table from (id, parent) pairs, ids 1, 2, ... in order.
std::vector<Species> table(const std::vector<uint32_t>& parents) {
  std::vector<Species> all;
  for (uint32_t parent : parents) {
    Species s;
    s.id = uint32_t(all.size() + 1);
    s.parent = parent;
    all.push_back(s);
  }
  return all;
}

/// A sample at `tick` from species id -> members (all plants but the odd ones' one animal).
SpeciesSample sampleAt(uint64_t tick, const std::map<uint32_t, int32_t>& members) {
  SpeciesSample sample{tick, {}};
  for (const auto& [id, n] : members) sample.shares.push_back({id, n - int32_t(id % 2 == 1 && n > 0), int32_t(id % 2 == 1 && n > 0)});
  return sample;
}

struct LayoutCase {
  std::string name;
  std::vector<uint32_t> parents;  ///< of species 1, 2, ...
  std::vector<SpeciesSample> samples;
  int columns;
};
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

/// What every layout must hold, checked against the samples themselves.
void expectSoundLayout(const LayoutCase& c, const MullerLayout& layout) {
  const std::vector<Species> all = table(c.parents);
  std::map<uint32_t, std::size_t> bandOf;
  for (std::size_t b = 0; b < layout.bands.size(); ++b) {
    ASSERT_TRUE(bandOf.emplace(layout.bands[b].species, b).second) << "a species has two bands";
    ASSERT_EQ(layout.bands[b].lower.size(), layout.ticks.size());
    ASSERT_EQ(layout.bands[b].upper.size(), layout.ticks.size());
  }
  std::map<uint64_t, const SpeciesSample*> sampleAtTick;
  for (const SpeciesSample& s : c.samples) sampleAtTick.emplace(s.tick, &s);
  for (std::size_t col = 0; col < layout.ticks.size(); ++col) {
    SCOPED_TRACE("column " + std::to_string(col));
    if (col > 0) {
      EXPECT_LT(layout.ticks[col - 1], layout.ticks[col]);
    }
    const SpeciesSample& sample = *sampleAtTick.at(layout.ticks[col]);
    double whole = 0;
    for (const SpeciesShare& s : sample.shares) whole += s.plants + s.animals;
    std::map<uint32_t, double> ownWidth, rootsWidth;
    double roots = 0;
    for (const MullerBand& band : layout.bands) {
      const double width = band.upper[col] - band.lower[col];
      EXPECT_GE(width, 0);
      EXPECT_GE(band.lower[col], 0);
      EXPECT_LE(band.upper[col], 1);
      ownWidth[band.species] += width;
      const uint32_t parent = band.species <= all.size() ? all[band.species - 1].parent : 0;
      if (parent == 0) {
        roots += width;
        continue;
      }
      ASSERT_TRUE(bandOf.count(parent)) << "the parent of " << band.species << " has no band";
      const MullerBand& outer = layout.bands[bandOf[parent]];
      EXPECT_LT(bandOf[parent], bandOf[band.species]) << "a parent is drawn before its children";
      EXPECT_GE(band.lower[col], outer.lower[col]) << band.species << " lies inside " << parent;
      EXPECT_LE(band.upper[col], outer.upper[col]) << band.species << " lies inside " << parent;
      ownWidth[parent] -= width;
    }
    EXPECT_NEAR(roots, whole > 0 ? 1.0 : 0.0, 1e-12) << "the bands fill the whole height";
    for (const auto& [id, width] : ownWidth) {
      double members = 0;
      for (const SpeciesShare& s : sample.shares)
        if (s.species == id) members = s.plants + s.animals;
      EXPECT_NEAR(width, whole > 0 ? members / whole : 0, 1e-12) << "species " << id << "'s own share";
    }
  }
}

class MullerLayoutCases : public testing::TestWithParam<LayoutCase> {};

TEST_P(MullerLayoutCases, NestsEachChildInItsParentAndGivesEachItsShare) {
  const LayoutCase& c = GetParam();
  const MullerLayout layout = mullerLayout(table(c.parents), c.samples, c.columns);
  ASSERT_EQ(layout.ticks.empty(), c.samples.empty());
  if (!c.samples.empty()) {
    // The plot runs from the first sample to now; one column shows only now.
    EXPECT_EQ(layout.ticks.front(), c.columns > 1 ? c.samples.front().tick : c.samples.back().tick);
    EXPECT_EQ(layout.ticks.back(), c.samples.back().tick);
    EXPECT_LE(layout.ticks.size(), std::size_t(std::max(c.columns, 1)));
  }
  expectSoundLayout(c, layout);
}

std::vector<SpeciesSample> longRun() {
  // 1 founds 2 and 3, 2 founds 4; 1 dies out while its descendants live; 3 lives only a while.
  std::vector<SpeciesSample> samples;
  for (uint64_t t = 0; t < 3000; ++t) {
    std::map<uint32_t, int32_t> m;
    if (t < 2000) m[1] = int32_t(50 - t / 50);
    if (t >= 100) m[2] = int32_t(1 + t / 100);
    if (t >= 400 && t < 900) m[3] = 7;
    if (t >= 1500) m[4] = int32_t(t % 13);
    samples.push_back(sampleAt(10 * t, m));
  }
  return samples;
}

INSTANTIATE_TEST_SUITE_P(
    Samples, MullerLayoutCases,
    testing::Values(LayoutCase{"none", {0, 1}, {}, 100},
                    LayoutCase{"one", {0, 1, 1}, {sampleAt(40, {{1, 3}, {2, 5}, {3, 1}})}, 100},
                    LayoutCase{"oneColumnWanted", {0, 1}, {sampleAt(1, {{1, 2}}), sampleAt(2, {{1, 2}, {2, 2}})}, 1},
                    LayoutCase{"extinctAndFounded",
                               {0, 1, 0, 2},
                               {sampleAt(0, {{1, 4}, {3, 2}}), sampleAt(10, {{1, 4}, {2, 3}}),
                                sampleAt(20, {{2, 1}, {4, 6}, {3, 1}}), sampleAt(30, {})},
                               10},
                    LayoutCase{"outOfOrder",
                               {0, 1},
                               {sampleAt(5, {{1, 2}}), sampleAt(3, {{2, 2}}), sampleAt(9, {{1, 1}, {2, 1}}),
                                sampleAt(9, {{2, 4}}), sampleAt(12, {{1, 3}})},
                               100},
                    LayoutCase{"unknownSpecies", {0}, {sampleAt(5, {{1, 2}, {9, 3}})}, 10},
                    LayoutCase{"longRunThinned", {0, 1, 1, 2}, longRun(), 300},
                    LayoutCase{"longRunWhole", {0, 1, 1, 2}, longRun(), 5000}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(MullerLayout, SplitsAParentsOwnShareEvenlyAroundItsChildren) {
  // Species 1 keeps 3 members, its children 2 and 3 hold 2 each: 1's own share is cut into three
  // gaps of one member each, beneath, between and above the children.
  const MullerLayout layout = mullerLayout(table({0, 1, 1}), {sampleAt(7, {{1, 3}, {2, 2}, {3, 2}})}, 50);
  ASSERT_EQ(layout.bands.size(), 3u);
  const double expected[3][2] = {{0, 1}, {1.0 / 7, 3.0 / 7}, {4.0 / 7, 6.0 / 7}};
  for (std::size_t b = 0; b < 3; ++b) {
    EXPECT_EQ(layout.bands[b].species, b + 1);
    EXPECT_NEAR(layout.bands[b].lower[0], expected[b][0], 1e-12);
    EXPECT_NEAR(layout.bands[b].upper[0], expected[b][1], 1e-12);
  }
  EXPECT_EQ(speciesAtShare(layout, 0, 0.05), 1u);
  EXPECT_EQ(speciesAtShare(layout, 0, 0.3), 2u);
  EXPECT_EQ(speciesAtShare(layout, 0, 0.5), 1u);
  EXPECT_EQ(speciesAtShare(layout, 0, 0.7), 3u);
  EXPECT_EQ(speciesAtShare(layout, 1, 0.7), 0u) << "no such column";
}

TEST(MullerLayout, OrdersSpeciesDepthFirstAlongTheTree) {
  // 1 -> {2 -> {4}, 3}; 5 a second root; 6 a child of 3 with 2 and 4 gone.
  const MullerLayout layout = mullerLayout(table({0, 1, 1, 2, 0, 3}),
                                           {sampleAt(0, {{1, 1}, {4, 1}, {5, 1}}), sampleAt(9, {{3, 1}, {6, 2}})}, 10);
  std::vector<uint32_t> order;
  for (const MullerBand& band : layout.bands) order.push_back(band.species);
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 4, 3, 6, 5}));
}

TEST(MullerLayout, OnlyTheLargestSpeciesGetBandsAndTheRestAreDrawnInAnAncestorsOrTheOthers) {
  // 1 -> 2 -> 3, 1 -> 4, and roots 5 and 6. The largest over the plot: 1, 4, 5, then 6, 2, 3.
  const std::vector<Species> all = table({0, 1, 2, 1, 0, 0});
  const std::vector<SpeciesSample> samples = {sampleAt(0, {{1, 40}, {2, 6}, {3, 2}, {4, 30}, {5, 20}, {6, 10}}),
                                              sampleAt(5, {{1, 30}, {2, 6}, {3, 4}, {4, 30}, {5, 20}, {6, 10}})};
  const auto order = [](const MullerLayout& layout) {
    std::vector<uint32_t> bands;
    for (const MullerBand& band : layout.bands) bands.push_back(band.species);
    return bands;
  };
  const MullerLayout three = mullerLayout(all, samples, 10, 3);
  // 2 and 3 are drawn in 1's band, 6 in the others' band, laid on top.
  EXPECT_EQ(order(three), (std::vector<uint32_t>{1, 4, 5, kOtherSpecies}));
  EXPECT_EQ(three.bands[0].merged, 2u);
  EXPECT_EQ(three.bands[3].merged, 1u);
  EXPECT_EQ(three.bands[1].merged, 0u);
  for (std::size_t column = 0; column < 2; ++column) {
    const double whole = column == 0 ? 108 : 100;
    EXPECT_NEAR(three.bands[0].upper[column] - three.bands[0].lower[column], (whole - 20 - 10) / whole, 1e-12);
    EXPECT_NEAR(three.bands[3].lower[column], 1 - 10 / whole, 1e-12);
    EXPECT_NEAR(three.bands[3].upper[column], 1, 1e-12);
  }
  EXPECT_EQ(speciesAtShare(three, 0, 0.99), kOtherSpecies);

  // A species kept besides the largest has its own band inside its nearest banded ancestor's.
  const MullerLayout kept = mullerLayout(all, samples, 10, 3, 3);
  EXPECT_EQ(order(kept), (std::vector<uint32_t>{1, 3, 4, 5, kOtherSpecies}));
  EXPECT_EQ(kept.bands[1].parent, 1u);
  EXPECT_EQ(kept.bands[0].merged, 1u);
  // Without a bound every species has its band, as before.
  EXPECT_EQ(order(mullerLayout(all, samples, 10)), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
}
}  // namespace
