#include "reproduction/mating.h"

#include "parent_fixture.h"

#include <gtest/gtest.h>

namespace {
// Every code unit has a high byte of 0 or a low byte that shares no bit with it, so that no
// gene expresses anything in parent, partner or child.
const std::u16string kOrganismGenome = {0x0100, 0x0200, 0x0400, 0x0800};
const std::u16string kPartnerGenome = {0x0010, 0x0020, 0x0030};
/// Drawn by the crossover of the two genomes above without any swap.
const std::initializer_list<float> kNoSwaps = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
constexpr float kPartnerX = 301, kPartnerY = 301;

class Mating : public ParentFixture {
protected:
  void SetUp() override {
    sim.rules.set(Rule::FastEvolve, false);
    organismAt(kX, kY, kOrganismGenome);
    LifeCell& partner = organismAt(kPartnerX, kPartnerY, kPartnerGenome);
    partner.heading = 0.5f;
    partner.food = 0.75;
    partner.nutrientRed = 0.125;
    partner.nutrientGreen = 0.7;
    partner.nutrientBlue = 0.01;
  }
  LifeCell& partner() { return cellAt(sim, kPartnerX, kPartnerY); }
  void mate() {
    float x = kX, y = kY;
    mateOrganism(sim, x, y);
    EXPECT_EQ(x, kX);
    EXPECT_EQ(y, kY);
  }
  /// Spread r = 1, age test, partner switches (animals refused by a broken rule, plants
  /// allowed), pollen switch and the chance of a far search (none).
  void pushDrawsUpToTheSearch() { random.push({0.75f, 0.5f, 0.005f, 0.5f, 0.5f, 0.f}); }
};

TEST_F(Mating, TheChildIsMadeFromThePartnerWithHalfOfBothParentsStores) {
  SoundEventCounter sounds;
  sim.sounds = &sounds;
  sim.rules.set(Rule::EnableSounds, true);
  const LifeCell organismBefore = parent();
  const LifeCell partnerBefore = partner();
  pushDrawsUpToTheSearch();
  random.push(kNoSwaps);
  random.push({0.3f, 0.5f, 0.5f});  // child's birth heading, mutation chance, its rule filter
  mate();
  EXPECT_EQ(random.remaining(), 0u);

  const LifeCell& child = cellAhead(1);
  ASSERT_TRUE(child.isAlive());
  EXPECT_EQ(child.genome, (std::u16string{0x0110, 0x0220, 0x0430}));  // organism's high bytes, partner's low
  EXPECT_EQ(child.age, 0);
  EXPECT_EQ(child.heading, 0.5f);  // the partner's, before it turned
  EXPECT_EQ(partner().heading, 1.f);
  EXPECT_EQ(parent().heading, -1.f);
  EXPECT_EQ(parent().age, organismBefore.age);  // the organism is not reborn

  EXPECT_EQ(parent().food * 2, organismBefore.food);
  EXPECT_EQ(partner().food * 2, partnerBefore.food);
  EXPECT_EQ(child.food, parent().food + partner().food);
  EXPECT_EQ(parent().nutrientRed * 2, organismBefore.nutrientRed);
  EXPECT_EQ(partner().nutrientRed * 2, partnerBefore.nutrientRed);
  EXPECT_EQ(child.nutrientRed, parent().nutrientRed + partner().nutrientRed);
  EXPECT_EQ(child.nutrientGreen, parent().nutrientGreen + partner().nutrientGreen);
  EXPECT_EQ(child.nutrientBlue, parent().nutrientBlue + partner().nutrientBlue);
  EXPECT_EQ(parent().nutrientBlue * 2, organismBefore.nutrientBlue);
  EXPECT_EQ(partner().nutrientGreen * 2, partnerBefore.nutrientGreen);

  EXPECT_EQ(sim.population, 3);
  EXPECT_EQ(sounds.matings, 1u);
}

TEST_F(Mating, EveryStopLeavesTheWorldUnchanged) {
  const struct Case {
    const char* name;
    void (*prepare)(Simulation&, LifeCell&);
    std::initializer_list<float> draws;
  } cases[] = {
      {"young", [](Simulation&, LifeCell& o) { o.mateAge = 9; }, {0.5f, 0.26f}},
      {"food floor", [](Simulation&, LifeCell& o) { o.mateFoodFloor = 1.5; }, {0.5f, 0.f}},
      {"hungry", [](Simulation&, LifeCell& o) { o.food = 0.19999; }, {0.5f, 0.f, 0.5f, 0.5f}},
      {"no room", [](Simulation& s, LifeCell&) {
         for (int k = 1; k <= 6; ++k) cellAt(s, 300.f + k, 300).alive = 1;
       }, {0.5f, 0.f, 0.5f, 0.5f}},
      {"plants may not mate with either kind", [](Simulation& s, LifeCell&) {
         s.rules.set(Rule::NoMatePlantAnt, true);
         s.rules.set(Rule::NoMatePlantPlant, true);
       }, {0.5f, 0.f, 0.5f, 0.5f}},
      {"alone, near and far", [](Simulation& s, LifeCell&) { cellAt(s, kPartnerX, kPartnerY).alive = 0; },
       {0.5f, 0.f, 0.5f, 0.5f, 0.5f, 0.9f}},
      {"partner of an unsuitable colour", [](Simulation& s, LifeCell&) {
         cellAt(s, kPartnerX, kPartnerY).colourRed = 77 + 9;
       }, {0.5f, 0.f, 0.5f, 0.5f, 0.5f, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LifeCell savedOrganism = parent(), savedPartner = partner();
    c.prepare(sim, parent());
    const Snapshot before = snapshot();
    random.push(c.draws);
    mate();
    EXPECT_EQ(random.remaining(), 0u);
    expectUnchangedSince(before);
    parent() = savedOrganism;
    partner() = savedPartner;
    for (int k = 1; k <= 6; ++k) cellAhead(k) = LifeCell{};
    sim.rules = RuleSwitches{};
    sim.rules.set(Rule::FastEvolve, false);
  }
}

TEST_F(Mating, AnOrganismNeverMatesWithItself) {
  // Its own colour is the colour it looks for in a mate, and the child's cell ahead is free.
  partner() = LifeCell{};
  removeFromLiveList(sim, kPartnerX, kPartnerY);
  for (float farSearch : {0.f, 0.9f}) {
    const Snapshot before = snapshot();
    random.push({0.5f, 0.f, 0.5f, 0.5f, 0.5f, farSearch});
    mate();
    EXPECT_EQ(random.remaining(), 0u);
    expectUnchangedSince(before);
  }
}

TEST_F(Mating, TheChildMutatesByChanceOrUnderTheHighRateOfMutation) {
  const struct { float chance; bool fastEvolve; bool mutates; } cases[] = {
      {0.95f, false, false}, {0.951f, false, true}, {0.f, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chance);
    const LifeCell savedOrganism = parent(), savedPartner = partner();
    sim.rules.set(Rule::FastEvolve, c.fastEvolve);
    pushDrawsUpToTheSearch();
    random.push(kNoSwaps);
    random.push({0.3f, c.chance, 0.5f});
    if (c.mutates) random.push({0, 0, 0, 0, 0, 0});  // a mutation that only costs food
    mate();
    EXPECT_EQ(random.remaining(), 0u);
    const double stores = parent().food + partner().food;
    EXPECT_EQ(cellAhead(1).food, c.mutates ? stores - 3 * 0.0001 : stores);
    cellAhead(1) = LifeCell{};
    removeFromLiveList(sim, kX + 1, kY);
    parent() = savedOrganism;
    partner() = savedPartner;
  }
}
}  // namespace
