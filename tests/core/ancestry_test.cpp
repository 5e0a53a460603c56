// Walking the genealogy: the line of first parents to a root with what changed at each step, and
// the living descendants of an organism.

#include "core/ancestry.h"

#include "core/lineage.h"
#include "core/world.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {
/// A genealogy written record by record, in id order, as births and pruning leave it.
struct Genealogy : ::testing::Test {
  ScriptedRandom random;
  ManualClock clock{0};
  Simulation& sim = freshSimulation(random, clock);

  void add(uint64_t id, uint64_t first, uint64_t second, uint64_t born, std::optional<uint64_t> died,
           const std::u16string& genome) {
    LifeRecord record;
    record.id = id;
    record.parents = {first, second};
    record.bornAtTick = born;
    record.diedAtTick = died;
    record.genome = std::make_shared<const std::u16string>(genome);
    sim.lineage.records.push_back(record);
    sim.lineage.lastId = id;
  }

  // Two roots; 1's line runs 1 -> 3 -> 4 (a mating with 2) -> 6 (dead) -> 7; 8 is 5's child with
  // 4 as its second parent; 9 is gone, so 10's line ends at 10.
  void SetUp() override {
    add(1, 0, 0, 0, 50, u"aabbcc");
    add(2, 0, 0, 0, std::nullopt, u"xxyyzz");
    add(3, 1, 0, 10, 60, u"aaBbcc");
    add(4, 3, 2, 30, std::nullopt, u"aaBbzzdd");
    add(5, 2, 0, 35, std::nullopt, u"xxyyzz");
    add(6, 4, 0, 40, 70, u"aaBb");
    add(7, 6, 0, 65, std::nullopt, u"QaBb");
    add(8, 5, 4, 66, std::nullopt, u"xxyyzz");
    add(10, 9, 0, 80, std::nullopt, u"aa");
  }
};

TEST_F(Genealogy, TheLineRunsThroughFirstParentsToTheRoot) {
  const struct {
    uint64_t id;
    std::vector<uint64_t> line;
  } cases[] = {
      {7, {7, 6, 4, 3, 1}},
      {8, {8, 5, 2}},
      {1, {1}},
      {10, {10}},  // its first parent is gone from the genealogy
      {9, {}},
      {0, {}},
      {11, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(lineToRoot(sim, c.id), c.line) << c.id;
}

TEST_F(Genealogy, EachStepGivesItsOtherParentAndTheGenesChangedFromItsFirstParent) {
  const struct {
    uint64_t id, first, other;
    std::vector<int32_t> changed;
  } cases[] = {
      {1, 0, 0, {}},         // a root
      {3, 1, 0, {1}},        // a mutation of the second gene
      {4, 3, 2, {2, 3}},     // the partner's third gene and a new fourth
      {6, 4, 0, {}},         // genes lost at the end are no gene of the child
      {7, 6, 0, {0}},
      {8, 5, 4, {}},
      {10, 9, 0, {}},        // its parent's genome is gone with its record
  };
  for (const auto& c : cases) {
    const AncestryStep step = ancestryStep(sim, c.id);
    EXPECT_EQ(step.id, c.id);
    EXPECT_EQ(step.firstParent, c.first) << c.id;
    EXPECT_EQ(step.otherParent, c.other) << c.id;
    EXPECT_EQ(step.changedGenes, c.changed) << c.id;
  }
  EXPECT_EQ(ancestryStep(sim, 9).firstParent, 0u) << "no record, no parents";
}

TEST_F(Genealogy, LivingDescendantsComeThroughEitherParentAndTheDeadAreSkipped) {
  const struct {
    uint64_t id;
    std::vector<uint64_t> living;
  } cases[] = {
      {1, {4, 7, 8}},  // 6 is dead, its child 7 lives; 8 through its second parent
      {2, {4, 5, 7, 8}},
      {3, {4, 7, 8}},
      {6, {7}},
      {7, {}},
      {9, {}},  // no record
      {10, {}},
  };
  for (const auto& c : cases) {
    const LivingDescendants found = livingDescendants(sim, c.id);
    EXPECT_EQ(found.listed, c.living) << c.id;
    EXPECT_EQ(found.total, c.living.size()) << c.id;
  }
  const LivingDescendants few = livingDescendants(sim, 2, 2);
  EXPECT_EQ(few.listed, (std::vector<uint64_t>{4, 5}));
  EXPECT_EQ(few.total, 4u) << "the rest are counted";
}

TEST(LongLine, TenThousandGenerationsAreWalkedToTheirRoot) {
  ScriptedRandom random;
  ManualClock clock{0};
  Simulation& sim = freshSimulation(random, clock);
  const auto genome = std::make_shared<const std::u16string>(u"ab");
  for (uint64_t id = 1; id <= 10'000; ++id) {
    LifeRecord record;
    record.id = id;
    record.parents = {id - 1, 0};
    record.diedAtTick = id < 10'000 ? std::optional<uint64_t>(id) : std::nullopt;
    record.genome = genome;
    sim.lineage.records.push_back(record);
  }
  const std::vector<uint64_t> line = lineToRoot(sim, 10'000);
  ASSERT_EQ(line.size(), 10'000u);
  EXPECT_EQ(line.front(), 10'000u);
  EXPECT_EQ(line.back(), 1u);
  const LivingDescendants root = livingDescendants(sim, 1);
  EXPECT_EQ(root.listed, std::vector<uint64_t>{10'000});
}
}  // namespace
