#include "core/lineage.h"

#include "behaviour/movement.h"
#include "core/state_hash.h"
#include "core/world.h"
#include "organisms/death.h"
#include "organisms/seeding.h"
#include "reproduction/parent_fixture.h"
#include "reproduction/cloning.h"
#include "reproduction/mating.h"
#include "simulation/headless_run.h"
#include "simulation/scheduler.h"
#include "support/organism_setup.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace {
using Parents = std::array<uint64_t, 2>;

/// A world on scripted draws where organisms are placed by hand and given root ids in turn.
struct Lineages : testing::Test {
  ScriptedRandom random;
  ManualClock clock{3600};
  Simulation& sim = freshSimulation(random, clock);

  void SetUp() override {
    sim.observation.ticks = 70;  // births and deaths are stamped with this tick
  }
  /// Rule breaking off, in the tests whose draws assume no filter draws.
  void unbroken() { sim.rules.set(Rule::BreakRules, false); }
  /// A plant old and fed enough to reproduce, whose genome expresses nothing, with an id of its own.
  LifeCell& rootAt(float x, float y, std::u16string genome = u"abcd") {
    LifeCell& cell = placeSampleOrganism(sim, x, y);
    cell.genome = std::move(genome);
    cell.age = 10;
    cell.food = 1.375;
    noteParents(sim, x, y);
    return cell;
  }
  const LifeRecord& recordAt(float x, float y) {
    const LifeRecord* record = lineageOf(sim, organismId(sim, x, y));
    EXPECT_NE(record, nullptr) << "no organism with an id at " << x << ", " << y;
    static const LifeRecord none;
    return record ? *record : none;
  }
};

/// The reproduction tests' parent at (300, 300), its neighbours given root ids as they are placed.
struct LineagesOfOffspring : ParentFixture {
  void SetUp() override {
    sim.rules.set(Rule::FastEvolve, false);
    sim.observation.ticks = 70;
  }
  void rootAt(float x, float y, const std::u16string& genome) {
    organismAt(x, y, genome);
    noteParents(sim, x, y);
  }
  void expectNewborn(float x, float y, uint64_t id, Parents parents) {
    EXPECT_EQ(organismId(sim, x, y), id) << x << ", " << y;
    const LifeRecord* r = lineageOf(sim, id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->parents, parents);
    EXPECT_EQ(r->bornAtTick, 70u);
    EXPECT_FALSE(r->diedAtTick.has_value());
  }
};

TEST_F(LineagesOfOffspring, ACloningEndsTheParentAndBeginsTwoDaughters) {
  rootAt(kX, kY, u"abcd");
  // spread, rule filter, age, child's birth heading, parent's birth heading, mutation chance, its filter
  random.push({0.75f, 0.5f, 0.5f, 0.1f, 0.2f, 0.5f, 0.5f});
  float x = kX, y = kY;
  cloneOrganism(sim, x, y);
  ASSERT_EQ(random.remaining(), 0u);
  ASSERT_TRUE(cellAhead(1).isAlive());
  expectNewborn(kX + 1, kY, 2, {1, 0});
  expectNewborn(kX, kY, 3, {1, 0});
  EXPECT_EQ(lineageOf(sim, 1)->diedAtTick, 70u);
  EXPECT_EQ(sim.lineage.records.size(), 3u);
}

TEST_F(LineagesOfOffspring, ACloningChildIsRecordedWithItsGenomeAsMutated) {
  rootAt(kX, kY, u"abcd");
  random.push({0.75f, 0.5f, 0.5f, 0.1f, 0.2f});
  random.push({0.99f, 0.5f});  // a rare mutation, its rule filter
  // No appended code unit, no duplicated run, weight 1, the first code unit raised by 2, nothing near
  // the start, no deleted run.
  random.push({0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.99f, 0.5f, 0.0f, 0.0f});
  float x = kX, y = kY;
  cloneOrganism(sim, x, y);
  ASSERT_EQ(random.remaining(), 0u);
  ASSERT_EQ(cellAhead(1).genome, u"cbcd");
  const LifeRecord* child = lineageOf(sim, 2);
  const LifeRecord* reborn = lineageOf(sim, 3);
  ASSERT_TRUE(child && reborn);
  EXPECT_EQ(*child->genome, u"cbcd");
  EXPECT_EQ(*reborn->genome, u"abcd");
  // The unchanged daughter shares its parent's string; the changed one has its own.
  EXPECT_EQ(reborn->genome, lineageOf(sim, 1)->genome);
  EXPECT_NE(child->genome, lineageOf(sim, 1)->genome);
  EXPECT_EQ(child->generation, 1u);
  EXPECT_EQ(child->species, lineageOf(sim, 1)->species);  // a code that does nothing changed
}

TEST_F(LineagesOfOffspring, AMatingChildHasTheOrganismThatMatedAndItsPartnerAsParents) {
  rootAt(kX, kY, {0x0100, 0x0200, 0x0400, 0x0800});
  rootAt(kX + 1, kY + 1, {0x0010, 0x0020, 0x0030});
  random.push({0.75f, 0.5f, 0.005f, 0.5f, 0.5f, 0.f});                  // up to the search
  random.push({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});  // crossover, no swaps
  random.push({0.3f, 0.5f, 0.5f});  // child's birth heading, mutation chance, its rule filter
  float x = kX, y = kY;
  mateOrganism(sim, x, y);
  ASSERT_EQ(random.remaining(), 0u);
  ASSERT_TRUE(cellAhead(1).isAlive());
  expectNewborn(kX + 1, kY, 3, {1, 2});
  // Neither parent is reborn: both go on with their ids.
  EXPECT_EQ(organismId(sim, kX, kY), 1u);
  EXPECT_EQ(organismId(sim, kX + 1, kY + 1), 2u);
  EXPECT_FALSE(lineageOf(sim, 1)->diedAtTick.has_value());
  EXPECT_FALSE(lineageOf(sim, 2)->diedAtTick.has_value());
}

TEST_F(Lineages, SpontaneousGenerationBringsForthARootOfItsKind) {
  unbroken();
  sim.zoomFactor = 1;
  computeActiveWindow(sim);
  cellAtIndex(sim, 0, 0).food = -500;
  random.push({0.5f, 0.5f, 0.25f});  // rx = 350, ry = 300, then the heading
  struct : SchedulerHost {
    void yieldToWindow() override {}
    void repaintView() override {}
  } host;
  runTick(sim, host);
  ASSERT_EQ(random.remaining(), 0u);
  ASSERT_TRUE(cellAtIndex(sim, 350, 300).isAlive());
  EXPECT_EQ(organismId(sim, 350, 300), 1u);
  const LifeRecord& r = recordAt(350, 300);
  EXPECT_EQ(r.parents, (Parents{0, 0}));
  EXPECT_EQ(r.bornAtTick, 71u);  // in the tick that followed tick 70
  EXPECT_FALSE(r.animal);
  EXPECT_FALSE(r.diedAtTick.has_value());
}

TEST_F(Lineages, SeedingGivesEachOrganismOneIdHoweverOftenItIsRebornToSettle) {
  unbroken();
  sim.rules.set(Rule::QuickStart, false);
  // One plain plant: position, the 0.9 test, heading, stores.
  random.push({0.5f, 0.5f, 0.5f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f});
  // A second that is born an animal and mutated and reborn until it stands.
  random.push({0.25f, 0.25f, 0.95f});
  random.push({0.999f, 138.5f / 256, 0.95f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  random.push(0.25f);
  random.push({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.995f, 0.0f, 0.75f});
  random.push({0.5f, 0.5f, 0.5f, 0.5f});
  ASSERT_EQ(seedOrganisms(sim, 2), 2);
  ASSERT_EQ(random.remaining(), 0u);
  ASSERT_EQ(sim.lineage.records.size(), 2u);
  std::set<uint64_t> ids;
  sim.liveList.forEach([&](int column, int row) {
    const LifeRecord& r = recordAt(float(column), float(row));
    ids.insert(r.id);
    EXPECT_EQ(r.parents, (Parents{0, 0}));
    EXPECT_FALSE(r.animal);  // its kind once settled
    EXPECT_FALSE(r.diedAtTick.has_value());
  });
  EXPECT_EQ(ids, (std::set<uint64_t>{1, 2}));
}

TEST_F(Lineages, TheIdGoesWithAnAnimalThatMovesAndEndsWhatItTakesOver) {
  struct Case {
    const char* name;
    float x, targetX;  ///< the animal at (x, 300) aims at (targetX, 300)
    float landsAt;     ///< the column it moves to
    bool occupied;     ///< an organism it absorbs stands there
    std::initializer_list<float> draws;
  };
  const Case cases[] = {
      {"a long jump to a free cell", 200, 301, 301, false, {}},
      // Just beyond the window's left edge: the wrapped target meets food it absorbs.
      {"onto food it absorbs", 118, 115.6f, 582, true, {0.0f, 0.0f, 0.0f}},  // scavenging
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Simulation& fresh = freshSimulation(random, clock);
    ASSERT_EQ(&fresh, &sim);
    SetUp();
    unbroken();
    LifeCell& animal = placeSampleOrganism(sim, c.x, 300, 1);
    animal.targetX = c.targetX;
    animal.targetY = 300;
    animal.food = c.occupied ? 10 : 0.5;
    animal.foodCapacity = 100;
    noteParents(sim, c.x, 300);
    if (c.occupied) {
      LifeCell& food = placeSampleOrganism(sim, c.landsAt, 300);
      setOwnColour(food, 77, 200, 200);  // its red is the animal's food red; neither kin nor mate
      noteParents(sim, c.landsAt, 300);
      cellAtIndex(sim, int(c.x) - 1, 299).food = 1;  // what it scavenges on the way
    }
    random.push(c.draws);
    float x = c.x, y = 300;
    moveAnimal(sim, x, y);
    ASSERT_EQ(random.remaining(), 0u);
    ASSERT_EQ(worldColumn(x), int(c.landsAt));
    EXPECT_EQ(organismId(sim, c.landsAt, 300), 1u);
    EXPECT_EQ(organismId(sim, c.x, 300), 0u);  // remains have no id
    EXPECT_FALSE(lineageOf(sim, 1)->diedAtTick.has_value());
    if (c.occupied) {
      EXPECT_EQ(lineageOf(sim, 2)->diedAtTick, 70u);
    }
  }
}

TEST_F(Lineages, DeathAndAClearedWorldSetTheDeathTick) {
  rootAt(5, 5);
  rootAt(6, 5);
  rootAt(7, 5);
  killOrganism(sim, 6, 5);
  EXPECT_EQ(lineageOf(sim, 2)->diedAtTick, 70u);
  EXPECT_EQ(organismId(sim, 6, 5), 0u);
  EXPECT_FALSE(lineageOf(sim, 1)->diedAtTick.has_value());
  sim.observation.ticks = 90;
  SeededRandom groundFood(1);
  sim.random = &groundFood;
  clearWorld(sim);
  sim.random = &random;
  EXPECT_EQ(lineageOf(sim, 1)->diedAtTick, 90u);
  EXPECT_EQ(lineageOf(sim, 2)->diedAtTick, 70u);  // died once, and stays so
  EXPECT_EQ(lineageOf(sim, 3)->diedAtTick, 90u);
  EXPECT_EQ(organismId(sim, 5, 5), 0u);
  // Ids are never given twice, even after the world was cleared.
  rootAt(5, 5);
  EXPECT_EQ(organismId(sim, 5, 5), 4u);
  EXPECT_EQ(lineageOf(sim, 0), nullptr);
  EXPECT_EQ(lineageOf(sim, 5), nullptr);
}

std::string pruningFault(const Simulation& sim);

TEST_F(Lineages, PruningKeepsHeldIdsWithTheirAncestryAndDropsLinesThatEnded) {
  for (float x = 5; x <= 10; ++x) {
    placeSampleOrganism(sim, x, 5);
    // Roots at 5, 7 and 9, each with a child beside it: ids 1 to 6 in turn.
    noteParents(sim, x, 5, int(x) % 2 == 0 ? uint64_t(x) - 5 : 0);
  }
  holdId(sim, 2);
  const std::size_t species = sim.lineage.species.all.size();
  for (float x : {5.f, 6.f, 7.f, 9.f, 10.f}) killOrganism(sim, x, 5);  // 4 lives, 2 is held
  auto keptIds = [&] {
    std::vector<uint64_t> ids;
    for (const LifeRecord& r : sim.lineage.records) ids.push_back(r.id);
    return ids;
  };
  pruneGenealogy(sim);
  EXPECT_EQ(keptIds(), (std::vector<uint64_t>{1, 2, 3, 4}));
  EXPECT_EQ(pruningFault(sim), "");
  // Two holders of one id: it stays held until both let go.
  holdId(sim, 2);
  releaseId(sim, 2);
  EXPECT_TRUE(isHeld(sim, 2));
  pruneGenealogy(sim);
  EXPECT_EQ(keptIds(), (std::vector<uint64_t>{1, 2, 3, 4}));
  releaseId(sim, 2);
  EXPECT_FALSE(isHeld(sim, 2));
  pruneGenealogy(sim);
  EXPECT_EQ(keptIds(), (std::vector<uint64_t>{3, 4}));
  EXPECT_EQ(sim.lineage.species.all.size(), species);  // pruning leaves the species as they were
  // A child given a pruned parent is a root.
  placeSampleOrganism(sim, 11, 5);
  noteParents(sim, 11, 5, 2);
  EXPECT_EQ(recordAt(11, 5).parents, (Parents{0, 0}));
  EXPECT_EQ(recordAt(11, 5).generation, 0u);
}

TEST_F(Lineages, BirthsPruneWhenTheRecordsHaveDoubledSinceTheLastPruning) {
  sim.lineage.leastRecordsToPrune = 4;
  struct Step {
    float x;
    bool dies;             ///< it dies before the next birth
    std::size_t records;   ///< records after its birth
  };
  const Step steps[] = {
      {5, true, 1}, {6, true, 2}, {7, false, 3},
      {8, false, 2},  // the fourth record prunes the two dead ones
      {9, false, 3},
      {10, false, 4},  // four again: a pruning that keeps all, the next at eight
      {11, false, 5}, {12, false, 6}, {13, false, 7}, {14, false, 8},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.x);
    placeSampleOrganism(sim, step.x, 5);
    noteParents(sim, step.x, 5);
    EXPECT_EQ(sim.lineage.records.size(), step.records);
    if (step.dies) killOrganism(sim, step.x, 5);
  }
  EXPECT_EQ(sim.lineage.recordsAfterPruning, 8u);
}

/// Every living organism has one id of a living record, no two share one, no dead cell keeps
/// one, and every parent was born before its child. Empty when all holds.
std::string lineageFault(const Simulation& sim) {
  std::set<uint64_t> live;
  for (int index = 0; index < kWorldCells; ++index) {
    const float x = float(index % kWorldWidth), y = float(index / kWorldWidth);
    const uint64_t id = organismId(sim, x, y);
    const bool alive = sim.world[std::size_t(index)].isAlive();
    const std::string where = " at cell " + std::to_string(index);
    if (alive != (id != 0)) return (alive ? "a living organism without an id" : "an id in a dead cell") + where;
    if (id == 0) continue;
    if (!live.insert(id).second) return "two cells share id " + std::to_string(id);
    const LifeRecord* r = lineageOf(sim, id);
    if (!r || r->id != id || r->diedAtTick) return "the record of a living id is missing or ended" + where;
  }
  for (const LifeRecord& r : sim.lineage.records) {
    if (!r.diedAtTick != live.contains(r.id)) return "record " + std::to_string(r.id) + " alive without a cell or ended in one";
    for (uint64_t p : r.parents) {
      if (p == 0) continue;
      const LifeRecord* parent = lineageOf(sim, p);
      if (!parent || p >= r.id || parent->bornAtTick > r.bornAtTick)
        return "parent " + std::to_string(p) + " of " + std::to_string(r.id) + " not born before it";
      if (parent->diedAtTick && *parent->diedAtTick < r.bornAtTick) return "a parent dead before its child's birth";
    }
  }
  if (live.size() != std::size_t(sim.population)) return "live ids and population differ";
  return {};
}

TEST(LineageOfARun, EveryLivingOrganismHasOneIdAndEveryParentCameFirst) {
  SeededRandom random(7);
  ManualClock clock(43200);
  Simulation& sim = freshSimulation(random, clock);
  sim.lineage.leastRecordsToPrune = SIZE_MAX;  // every record stays, for the counts below
  startHeadlessWorld(sim, 400, 100);
  ASSERT_EQ(lineageFault(sim), "");
  HeadlessHost host(sim);
  for (int tick = 1; tick <= 2000; ++tick) {
    runHeadlessTick(sim, host, clock);
    if (tick % 250 == 0) {
      ASSERT_EQ(lineageFault(sim), "") << "after tick " << tick;
    }
  }
  int withOneParent = 0, withTwo = 0, ended = 0;
  for (const LifeRecord& r : sim.lineage.records) {
    withOneParent += r.parentCount() == 1;
    withTwo += r.parentCount() == 2;
    ended += r.diedAtTick.has_value();
  }
  // The run had clonings, matings and deaths for the checks above to see.
  EXPECT_GT(withOneParent, 0);
  EXPECT_GT(withTwo, 0);
  EXPECT_GT(ended, 0);
  EXPECT_EQ(sim.lineage.lastId, sim.lineage.records.size());
}

/// Every record is alive, held or an ancestor of one, and every kept record's parents are kept,
/// so that each living organism's ancestry runs back to roots. Empty when all holds.
std::string pruningFault(const Simulation& sim) {
  std::set<uint64_t> wanted(sim.lineage.heldIds.begin(), sim.lineage.heldIds.end());
  for (uint64_t id : sim.lineage.idOfCell)
    if (id != 0) wanted.insert(id);
  for (auto r = sim.lineage.records.rbegin(); r != sim.lineage.records.rend(); ++r) {
    if (!wanted.contains(r->id)) return "record " + std::to_string(r->id) + " has no living descendant";
    for (uint64_t p : r->parents) {
      if (p == 0) continue;
      if (!lineageOf(sim, p)) return "parent " + std::to_string(p) + " of " + std::to_string(r->id) + " pruned";
      wanted.insert(p);
    }
  }
  return {};
}

TEST(LineageOfARun, PruningKeepsExactlyTheAncestryOfTheLiving) {
  SeededRandom random(7);
  ManualClock clock(43200);
  Simulation& sim = freshSimulation(random, clock);
  sim.lineage.leastRecordsToPrune = 64;
  sim.lineage.species.distance = 20;  // species come and go within the run
  sim.lineage.species.spread = 0;  // kept fixed
  startHeadlessWorld(sim, 400, 100);
  HeadlessHost host(sim);
  for (int tick = 1; tick <= 2000; ++tick) {
    runHeadlessTick(sim, host, clock);
    // Births prune when the records have doubled since the last pruning.
    ASSERT_LT(sim.lineage.records.size(), std::max<std::size_t>(64, 2 * sim.lineage.recordsAfterPruning));
    if (tick % 250 == 0) {
      pruneGenealogy(sim);
      ASSERT_EQ(pruningFault(sim), "") << "after tick " << tick;
      ASSERT_EQ(lineageFault(sim), "") << "after tick " << tick;
    }
  }
  EXPECT_LT(sim.lineage.records.size(), sim.lineage.lastId);  // it pruned
  // Extinct species stay, and so do species whose founders were pruned.
  EXPECT_GT(sim.lineage.species.all.size(), std::size_t(std::ranges::count_if(sim.lineage.species.all,
                                                                               [](const Species& s) { return s.living() > 0; })));
}

/// The genealogy and the species table as text, to compare whole.
std::string genealogyText(const Simulation& sim) {
  std::string text;
  for (const LifeRecord& r : sim.lineage.records) {
    text += std::to_string(r.id) + " " + std::to_string(r.parents[0]) + " " + std::to_string(r.parents[1]) + " " +
            std::to_string(r.bornAtTick) + " " + std::to_string(r.diedAtTick.value_or(0)) + " " +
            std::to_string(r.animal) + " " + std::to_string(r.generation) + " " + std::to_string(r.species) + " " +
            std::to_string(r.displayColour) + " " + std::to_string(r.genome->size()) + " " +
            std::string(r.genome->begin(), r.genome->end()) + "\n";
  }
  for (const Species& s : sim.lineage.species.all)
    text += std::to_string(s.id) + " " + std::to_string(s.parent) + " " + std::to_string(s.founder) + " " +
            std::to_string(s.living()) + " " + std::to_string(s.peak) + " " + std::to_string(s.members) + " " +
            std::to_string(s.extinctAtTick.value_or(0)) + "\n";
  return text;
}

TEST(LineageOfARun, WhatPruningKeepsDoesNotDependOnWhenItRan) {
  std::string genealogies[3];
  const std::size_t leastToPrune[3] = {SIZE_MAX, 16, 1'000};
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    SeededRandom random(3);
    ManualClock clock(43200);
    Simulation& sim = freshSimulation(random, clock);
    sim.lineage.leastRecordsToPrune = leastToPrune[run];
    startHeadlessWorld(sim, 300, 60);
    HeadlessHost host(sim);
    for (int tick = 0; tick < 1500; ++tick) runHeadlessTick(sim, host, clock);
    EXPECT_EQ(sim.lineage.recordsAfterPruning == 0, run == 0);
    pruneGenealogy(sim);
    genealogies[run] = stateHashText(computeStateHash(sim)) + "\n" + genealogyText(sim);
  }
  EXPECT_GT(genealogies[0].size(), 1000u);
  EXPECT_EQ(genealogies[1], genealogies[0]);
  EXPECT_EQ(genealogies[2], genealogies[0]);
}

TEST(LineageOfARun, KeepingIdsLeavesTheRunAsItWas) {
  std::string hashes[2];
  for (bool recording : {false, true}) {
    SeededRandom random(3);
    ManualClock clock(43200);
    Simulation& sim = freshSimulation(random, clock);
    sim.lineage.recording = recording;
    startHeadlessWorld(sim, 300, 60);
    HeadlessHost host(sim);
    for (int tick = 0; tick < 400; ++tick) runHeadlessTick(sim, host, clock);
    EXPECT_EQ(sim.lineage.records.empty(), !recording);
    hashes[recording] = stateHashText(computeStateHash(sim)) + " next draw " + std::to_string(random.next());
  }
  EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
