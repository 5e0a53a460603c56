/*
 * Pins down the rule defaults, the random inversion of a rule reading, integer draws from a range
 * and the two random sources. Tests that script draws push them first, make the calls, then check
 * how many remain, so a wrong number of draws fails even when the results are right.
 */
#include "core/world.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

namespace {

struct RulesFixture : testing::Test {
  ScriptedRandom random;
  ManualClock clock;
  // Declared last because members are initialised in order, and the simulation is handed the
  // random source and clock above.
  Simulation& sim = freshSimulation(random, clock);
};

TEST_F(RulesFixture, DefaultsFollowTheMenu) {
  int checked = 0;
  for (const RuleInfo& info : ruleTable()) checked += sim.rules[info.rule];
  EXPECT_EQ(checked, 8);
  EXPECT_TRUE(sim.rules[Rule::NoPlantEatAnt]);
  EXPECT_TRUE(sim.rules[Rule::BreakRules]);
  EXPECT_FALSE(sim.rules[Rule::EnableSounds]);
  Rule rule;
  ASSERT_TRUE(findRuleByName("mChkAllowPollen", rule));
  EXPECT_EQ(rule, Rule::AllowPollen);
  ASSERT_TRUE(findRuleByName("Allow plagues", rule));
  EXPECT_EQ(rule, Rule::AllowPlagues);
  EXPECT_FALSE(findRuleByName("mChkNothing", rule));
}

TEST_F(RulesFixture, WithoutBreakingEveryReadingIsTheCheckedStateAndDrawsNothing) {
  sim.rules.set(Rule::BreakRules, false);
  EXPECT_TRUE(readRule(sim, Rule::AllowPlagues));
  EXPECT_FALSE(readRule(sim, Rule::NoFatalAge));
  EXPECT_EQ(random.taken(), 0u);
}

TEST_F(RulesFixture, ADrawBelowOneHundredthInvertsAReading) {
  random.push({0.0099f, 0.01f, 0.5f, 0.0f});
  EXPECT_FALSE(readRule(sim, Rule::AllowPlagues));  // broken
  EXPECT_TRUE(readRule(sim, Rule::AllowPlagues));   // 0.01f is not below 0.01f
  EXPECT_FALSE(readRule(sim, Rule::NoFatalAge));
  EXPECT_TRUE(readRule(sim, Rule::NoFatalAge));
  EXPECT_EQ(random.remaining(), 0u);
}

TEST_F(RulesFixture, RandomBetweenCoversItsRangeEitherWayRound) {
  random.push(0.7f);
  // Equal bounds still use up a draw; otherwise the 0.7 would stay queued and shift every case
  // below.
  EXPECT_EQ(randomBetween(sim, 0, 0), 0);
  struct Case { int16_t high, low; float r; int16_t expected; };
  // A draw of 0 gives the second bound and one near 1 the first, whichever is larger. From 0 to
  // 465 there are 466 values, and half of 466 is 233.
  const Case cases[] = {{5, 2, 0.0f, 2}, {5, 2, 0.999f, 5}, {2, 5, 0.0f, 5}, {2, 5, 0.999f, 2},
                        {465, 0, 0.5f, 233}, {-3, 3, 0.5f, 0}};
  for (const Case& c : cases) {
    random.push(c.r);
    EXPECT_EQ(randomBetween(sim, c.high, c.low), c.expected) << c.high << " " << c.low << " " << c.r;
  }
  EXPECT_EQ(random.remaining(), 0u);
}

TEST(SeededRandomTest, DrawsLieInTheUnitIntervalAndRepeatForASeed) {
  SeededRandom a(42), b(42), c(43);
  bool differs = false;
  double sum = 0;
  for (int i = 0; i < 100000; ++i) {
    const float r = a.next();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    ASSERT_EQ(r, b.next());
    // The |= does not short-circuit, so c draws on every pass and stays in step with a and b.
    differs |= r != c.next();
    sum += r;
  }
  EXPECT_TRUE(differs);
  EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

TEST(ScriptedRandomTest, RunningOutFailsLoudly) {
  ScriptedRandom random{0.25f};
  EXPECT_EQ(random.next(), 0.25f);
  EXPECT_THROW(random.next(), std::logic_error);
}

}  // namespace
