/*
 * Runs cloneOrganism on the fixture's single parent with scripted random draws and checks the
 * cells, live list, counters and sounds that result. A test pushes the draws it expects the call
 * to take, in order, so a remaining count of 0 shows the call got as far as intended. The clone
 * helper also checks that the position it passes in still names the parent's cell afterwards. The
 * loops over cases share one world, so each pass must put back the parent, the cells ahead and any
 * rules it changed.
 */
#include "reproduction/cloning.h"

#include "parent_fixture.h"

#include <gtest/gtest.h>

namespace {
const std::u16string kGenome = u"abcd";
/// Six draws of 0 let a mutation of a non-empty genome change nothing but cost food.
const std::initializer_list<float> kQuietMutation = {0, 0, 0, 0, 0, 0};

class Cloning : public ParentFixture {
protected:
  void SetUp() override {
    // With this rule on, the child mutates whatever the chance draw says and takes draws that most
    // tests here do not push.
    sim.rules.set(Rule::FastEvolve, false);
    organismAt(kX, kY, kGenome);
  }
  void clone() {
    float x = kX, y = kY;
    cloneOrganism(sim, x, y);
    EXPECT_EQ(x, kX);
    EXPECT_EQ(y, kY);
  }
};

TEST_F(Cloning, TheParentDividesIntoTwoNewbornsWithHalfItsStoresEach) {
  SoundEventCounter sounds;
  sim.sounds = &sounds;
  sim.rules.set(Rule::EnableSounds, true);
  const LifeCell before = parent();
  // Age and speed start away from 0 so that their reset at rebirth shows.
  parent().age = 50;
  parent().speed = 3;
  // spread (r = 1), rule filter, age, child's birth heading, parent's birth heading, mutation
  // chance, its rule filter.
  random.push({0.75f, 0.5f, 0.5f, 0.1f, 0.2f, 0.5f, 0.5f});
  clone();
  EXPECT_EQ(random.remaining(), 0u);

  const LifeCell& child = cellAhead(1);
  for (const LifeCell* cell : {static_cast<const LifeCell*>(&parent()), &child}) {
    EXPECT_TRUE(cell->isAlive());
    EXPECT_EQ(cell->genome, kGenome);
    EXPECT_EQ(cell->age, 0);  // reborn
    EXPECT_EQ(cell->speed, 0.f);
    EXPECT_EQ(cell->food, before.food / 2);
    EXPECT_EQ(cell->nutrientRed, before.nutrientRed / 2);
    EXPECT_EQ(cell->nutrientGreen, before.nutrientGreen / 2);
    EXPECT_EQ(cell->nutrientBlue, before.nutrientBlue / 2);
  }
  EXPECT_EQ(child.heading, 1.f);
  EXPECT_EQ(parent().heading, -1.f);
  // Positions are in hexadecimal: 12C is 300 and 12D is 301, so the child follows the parent in
  // the list.
  EXPECT_EQ(sim.liveList.text(), "[12C,12C][12D,12C]");
  EXPECT_EQ(sim.population, 2);
  EXPECT_EQ(sounds.clonings, 1u);
}

// The number of draws tells where the call stops: one for a block, two for a rule, three for age,
// food or room. In "young" the parent is 10, one above its cloneAge of 9, while four times the
// draw, 1.04, asks for more.
TEST_F(Cloning, EveryStopLeavesTheWorldUnchanged) {
  const struct Case {
    const char* name;
    void (*prepare)(Simulation&, LifeCell&);
    std::initializer_list<float> draws;
  } cases[] = {
      {"blocked", [](Simulation&, LifeCell& p) { p.cloneBlock = 1; }, {0.5f}},
      {"prohibited", [](Simulation& s, LifeCell&) { s.rules.set(Rule::NoClonePlant, true); }, {0.5f, 0.5f}},
      {"prohibited animal", [](Simulation& s, LifeCell& p) { p.motility = 1; s.rules.set(Rule::NoCloneAnt, true); }, {0.5f, 0.5f}},
      {"young", [](Simulation&, LifeCell& p) { p.cloneAge = 9; }, {0.5f, 0.5f, 0.26f}},
      {"food floor", [](Simulation&, LifeCell& p) { p.cloneFoodFloor = 1.5; }, {0.5f, 0.5f, 0.f}},
      {"hungry", [](Simulation&, LifeCell& p) { p.food = 0.19999; }, {0.5f, 0.5f, 0.f}},
      {"no room", [](Simulation& s, LifeCell&) {
         for (int k = 1; k <= 6; ++k) cellAt(s, 300.f + k, 300).alive = 1;
       }, {0.5f, 0.5f, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LifeCell saved = parent();
    c.prepare(sim, parent());
    // Taken after the preparation, so that the case's own changes do not count as the call's.
    const Snapshot before = snapshot();
    random.push(c.draws);
    clone();
    EXPECT_EQ(random.remaining(), 0u);
    expectUnchangedSince(before);
    parent() = saved;
    for (int k = 1; k <= 6; ++k) cellAhead(k) = LifeCell{};
    sim.rules = RuleSwitches{};
    sim.rules.set(Rule::FastEvolve, false);
  }
}

TEST_F(Cloning, AWaitingParentCountsItsDelayDown) {
  parent().cloneDelay = 2;
  random.push(0.5f);
  clone();
  EXPECT_EQ(parent().cloneDelay, 1);
  EXPECT_FALSE(cellAhead(1).isAlive());
  EXPECT_EQ(random.remaining(), 0u);
}

TEST_F(Cloning, AgeAndFoodThresholds) {
  const struct { int32_t age, cloneAge; double food; float ageDraw; bool clones; } cases[] = {
      {5, 5, 1, 0.f, true},         // at cloneAge only when the draw is 0
      {5, 5, 1, 0.01f, false},
      {9, 5, 1, 0.9999f, true},     // at cloneAge + 4 always
      {10, 0, 0.2, 0.5f, true},     // food exactly 0.2
      {10, 0, 0.1999999, 0.5f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age * 1000 + c.cloneAge);
    LifeCell saved = parent();
    parent().age = c.age;
    parent().cloneAge = c.cloneAge;
    parent().food = c.food;
    random.push({0.5f, 0.5f, c.ageDraw});
    // A birth takes four more draws: two headings, the mutation chance and its rule filter. A
    // chance of 0.5 causes no mutation.
    if (c.clones) random.push({0.5f, 0.5f, 0.5f, 0.5f});
    clone();
    EXPECT_EQ(random.remaining(), 0u);
    EXPECT_EQ(cellAhead(1).isAlive(), c.clones);
    cellAhead(1) = LifeCell{};
    // Clearing the cell does not unlist it, so the child must be taken off the live list
    // separately.
    removeFromLiveList(sim, kX + 1, kY);
    parent() = saved;
  }
}

TEST_F(Cloning, OccasionallyTheRuleIsBrokenAndTheProhibitedAnimalClones) {
  parent().motility = 1;
  sim.rules.set(Rule::NoCloneAnt, true);
  // The second draw, 0.009, breaks the rule; with 0.5 there, the same animal is stopped.
  random.push({0.5f, 0.009f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
  clone();
  EXPECT_EQ(random.remaining(), 0u);
  EXPECT_TRUE(cellAhead(1).isAlive());
}

TEST_F(Cloning, TheChildMutatesByChanceOrUnderTheHighRateOfMutation) {
  const struct { float chance; bool fastEvolve; bool mutates; } cases[] = {
      {0.95f, false, false}, {0.951f, false, true}, {0.f, true, true}, {0.99f, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chance);
    LifeCell saved = parent();
    sim.rules.set(Rule::FastEvolve, c.fastEvolve);
    random.push({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, c.chance, 0.5f});
    if (c.mutates) random.push(kQuietMutation);
    clone();
    EXPECT_EQ(random.remaining(), 0u);
    const double half = saved.food / 2;
    EXPECT_EQ(cellAhead(1).food, c.mutates ? half - 4 * 0.0001 : half);  // the cost is the child's
    EXPECT_EQ(parent().food, half);
    cellAhead(1) = LifeCell{};
    removeFromLiveList(sim, kX + 1, kY);
    parent() = saved;
  }
}
}  // namespace
