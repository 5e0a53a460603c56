// The species tree's rows: each species' descendants nested below it with no branch crossing a
// line, each line from its founding to its extinction or now, collapsed subtrees hidden.

#include "ui/phylogeny_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {
struct Founding {
  uint32_t parent;
  uint64_t born;
  std::optional<uint64_t> extinct;
  int32_t peak = 1;
};

/// A species table, ids 1, 2, ... in order; a living species has one plant.
std::vector<Species> table(const std::vector<Founding>& foundings) {
  std::vector<Species> all;
  for (const Founding& f : foundings) {
    Species s;
    s.id = uint32_t(all.size() + 1);
    s.parent = f.parent;
    s.bornAtTick = f.born;
    s.extinctAtTick = f.extinct;
    s.plants = f.extinct ? 0 : 1;
    s.peak = f.peak;
    s.colour = int32_t(s.id * 0x010203);
    all.push_back(s);
  }
  return all;
}

std::vector<uint32_t> order(const PhylogenyLayout& layout) {
  std::vector<uint32_t> ids;
  for (const PhylogenyRow& row : layout.rows) ids.push_back(row.species);
  return ids;
}

struct TreeCase {
  std::string name;
  std::vector<Founding> species;
  std::unordered_set<uint32_t> collapsed;
  std::vector<uint32_t> rows;  ///< species, top to bottom
};
void PrintTo(const TreeCase& c, std::ostream* out) { *out << c.name; }

class PhylogenyTrees : public testing::TestWithParam<TreeCase> {};

// Every case is also checked for what holds of any tree: a parent's row comes before its
// descendants', which fill the rows up to its subtree's end, and a branch point lies on the
// parent's line.
TEST_P(PhylogenyTrees, NestEachSpeciesDescendantsBelowIt) {
  const TreeCase& c = GetParam();
  const std::vector<Species> all = table(c.species);
  const uint64_t now = 500;
  const PhylogenyLayout layout = phylogenyLayout(all, now, c.collapsed);
  EXPECT_EQ(order(layout), c.rows);
  int living = 0, extinct = 0;
  for (std::size_t r = 0; r < layout.rows.size(); ++r) {
    const PhylogenyRow& row = layout.rows[r];
    SCOPED_TRACE("species " + std::to_string(row.species));
    EXPECT_EQ(layout.rowOf(row.species), int(r));
    EXPECT_GT(row.subtreeEnd, int(r));
    EXPECT_LE(row.subtreeEnd, int(layout.rows.size()));
    (row.extinct ? extinct : living) += 1;
    if (row.parentRow < 0) {
      EXPECT_EQ(row.parent, 0u);
      continue;
    }
    const PhylogenyRow& parent = layout.rows[std::size_t(row.parentRow)];
    EXPECT_EQ(parent.species, row.parent);
    EXPECT_LT(row.parentRow, int(r));
    EXPECT_LE(row.subtreeEnd, parent.subtreeEnd) << "a subtree lies inside its parent's";
    EXPECT_FALSE(parent.collapsed);
    // No line between the parent and this row is crossed by this branch: each lies in a newer
    // sibling's subtree, founded after this species.
    for (std::size_t between = std::size_t(row.parentRow) + 1; between < r; ++between)
      EXPECT_GE(layout.rows[between].from, row.from) << "row " << between << " crossed";
  }
  EXPECT_EQ(layout.living, living);
  EXPECT_EQ(layout.extinct, extinct);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhylogenyTrees,
    testing::Values(
        TreeCase{"empty", {}, {}, {}},
        // 1 -> {2 -> {4}, 3}: the newest child of 1 (3) lies right under it.
        TreeCase{"newestChildFirst", {{0, 0, {}}, {1, 10, {}}, {1, 20, {}}, {2, 30, {}}}, {}, {1, 3, 2, 4}},
        // Two roots, the older on top; 5 branched from 4 while 3 had died out.
        TreeCase{"rootsOldestFirst", {{0, 5, {}}, {0, 0, 40}, {2, 10, 30}, {2, 20, {}}, {4, 35, {}}}, {}, {2, 4, 5, 3, 1}},
        // A parent that is not older than its child is none: a damaged table forms no loop.
        TreeCase{"parentNotOlder", {{2, 0, {}}, {1, 0, {}}, {3, 5, {}}}, {}, {1, 2, 3}},
        TreeCase{"collapsedHidesDescendants", {{0, 0, {}}, {1, 10, {}}, {2, 20, 90}, {1, 30, {}}}, {2}, {1, 4, 2}},
        // A collapsed species without descendants is laid out as any other.
        TreeCase{"collapsedLeaf", {{0, 0, {}}, {1, 10, {}}}, {2}, {1, 2}}),
    [](const testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

TEST(PhylogenyLayout, LinesRunFromFoundingToExtinctionOrNow) {
  const std::vector<Species> all = table({{0, 100, {}}, {1, 150, 400}, {1, 300, {}, 9}});
  const PhylogenyLayout layout = phylogenyLayout(all, 1000);
  ASSERT_EQ(layout.rows.size(), 3u);
  const PhylogenyRow& root = layout.rows[std::size_t(layout.rowOf(1))];
  const PhylogenyRow& extinct = layout.rows[std::size_t(layout.rowOf(2))];
  const PhylogenyRow& young = layout.rows[std::size_t(layout.rowOf(3))];
  EXPECT_EQ(root.from, 100u);
  EXPECT_EQ(root.to, 1000u);
  EXPECT_FALSE(root.extinct);
  EXPECT_EQ(extinct.from, 150u);
  EXPECT_EQ(extinct.to, 400u);
  EXPECT_TRUE(extinct.extinct);
  EXPECT_EQ(young.parent, 1u);
  EXPECT_EQ(young.colour, all[2].colour);
  EXPECT_EQ(layout.firstTick, 100u);
  EXPECT_EQ(layout.lastTick, 1000u);
  EXPECT_EQ(layout.living, 2);
  EXPECT_EQ(layout.extinct, 1);
  // The largest peak is the thickest line; a peak of one is thinner.
  EXPECT_DOUBLE_EQ(young.thickness, kThickestLine);
  EXPECT_LT(root.thickness, young.thickness);
  EXPECT_GE(root.thickness, kThinnestLine);
  EXPECT_EQ(layout.rowOf(4), -1);
  EXPECT_EQ(layout.rowOf(0), -1);
}

TEST(PhylogenyLayout, ACollapseCountsWhatItHidesAndOpensForAChosenSpecies) {
  // 1 -> 2 -> 3 -> 4, and 1 -> 5.
  const std::vector<Species> all = table({{0, 0, {}}, {1, 10, {}}, {2, 20, 50}, {3, 30, {}}, {1, 40, {}}});
  const PhylogenyLayout layout = phylogenyLayout(all, 60, {2});
  EXPECT_EQ(order(layout), (std::vector<uint32_t>{1, 5, 2}));
  const PhylogenyRow& two = layout.rows[std::size_t(layout.rowOf(2))];
  EXPECT_TRUE(two.collapsed);
  EXPECT_EQ(two.hidden, 2u);
  EXPECT_EQ(layout.rowOf(4), -1);
  EXPECT_EQ(collapsedAncestors(all, 4, {2}), std::vector<uint32_t>{2});
  EXPECT_EQ(collapsedAncestors(all, 4, {1, 3}), (std::vector<uint32_t>{3, 1}));
  EXPECT_TRUE(collapsedAncestors(all, 5, {2}).empty());
}

TEST(PhylogenyLayout, ALongLineOfDescentIsLaidOutWithoutRecursion) {
  std::vector<Founding> line;
  for (uint32_t n = 0; n < 100'000; ++n) line.push_back({n, n, {}});
  const PhylogenyLayout layout = phylogenyLayout(table(line), 200'000);
  ASSERT_EQ(layout.rows.size(), 100'000u);
  EXPECT_EQ(layout.rows.back().species, 100'000u);
  EXPECT_EQ(layout.rows.back().parentRow, 99'998);
  EXPECT_EQ(layout.rows.front().subtreeEnd, 100'000);
}
}  // namespace
