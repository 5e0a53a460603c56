#include "organisms/mutation.h"

#include "core/world.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <string>

namespace {
/// Draws that let no operator fire (the weight's position draw included).
constexpr float kNo = 0.0f;

/// A live organism; the filter is off so that reading the quick-start switch takes no draw.
struct MutationFixture : ::testing::Test {
  ScriptedRandom random;
  ManualClock clock;
  Simulation& sim = freshSimulation(random, clock);
  float x = 300, y = 200;

  MutationFixture() {
    sim.rules.set(Rule::BreakRules, false);
    cell().alive = 1;
    cell().food = 1;
  }
  LifeCell& cell() { return cellAt(sim, x, y); }

  /// Mutates once and checks that exactly the scripted draws were taken.
  void mutate() {
    mutateGenome(sim, x, y);
    EXPECT_EQ(random.remaining(), 0u);
  }
};

/// The draw that picks position p of a genome of length n.
float at(int p, int n) { return (p - 0.5f) / n; }

TEST_F(MutationFixture, ADeadCellIsLeftAloneWithoutDraws) {
  cell().alive = 0;
  cell().genome = u"abc";
  mutate();
  EXPECT_EQ(cell().genome, u"abc");
  EXPECT_EQ(cell().food, 1);
}

TEST_F(MutationFixture, AnEmptyGenomeBecomesFourZeroCodonsWithTheSwitchOff) {
  sim.rules.set(Rule::QuickStart, false);
  // append, duplicate, weight position, A and B tests (0.05 x 2 < 0.11), deletion
  random.push({kNo, kNo, at(1, 4), 0.05f, 0.05f, kNo});
  mutate();
  EXPECT_EQ(cell().genome, std::u16string(4, u'\0'));
  EXPECT_DOUBLE_EQ(cell().food, 1 - 4 * 0.0001);
}

TEST_F(MutationFixture, QuickStartRefillsWithCodesBelow255AndNoLineFeeds) {
  sim.rules.set(Rule::QuickStart, true);
  random.push({kNo, kNo});
  random.push({10.5f / 255, 0.99999994f, 65.5f / 255, 200.5f / 255});  // codes 10, 254, 65, 200
  random.push({at(4, 4), 0.05f, 0.05f, kNo});
  mutate();
  EXPECT_EQ(cell().genome, (std::u16string{0, 254, 65, 200}));
}

TEST_F(MutationFixture, ABrokenQuickStartReadingRefillsWithZeros) {
  sim.rules.set(Rule::QuickStart, true);
  sim.rules.set(Rule::BreakRules, true);
  random.push({kNo, kNo, 0.005f, at(4, 4), 0.05f, 0.05f, kNo});
  mutate();
  EXPECT_EQ(cell().genome, std::u16string(4, u'\0'));
}

TEST_F(MutationFixture, EveryOperatorFiresInOrderWithItsOwnDraws) {
  cell().genome = u"abcde";
  random.push({0.999f, 0xE9 / 256.0f});        // append code 233, a Latin-1 letter
  random.push({0.95f, at(4, 6)});              // duplicate 4 from position 4 of 6: "de" + 'é'
  random.push(at(1, 9));                       // weight position: 'a' is not code 0
  random.push({0.5f, at(2, 9), 0.9f, 0.5f});   // A: position 2 'b', offset +2, low byte
  random.push({0.5f, at(9, 9), 0.0f, 0.1f, 0.05f});  // B: p1 = 9, then position 1, offset -2, bytes swapped
  random.push({0.995f, at(8, 9)});             // delete from position 8: two codons
  mutate();
  const std::u16string expected = {char16_t(u'a' - 2) * 256, u'd', u'c', u'd', u'e', u'\u00E9', u'd'};
  EXPECT_EQ(cell().genome, expected);
  EXPECT_DOUBLE_EQ(cell().food, 1 - 7 * 0.0001);
}

TEST_F(MutationFixture, DuplicationRunsAreFourBelowTwentyCodonsAndTwoFromThere) {
  cell().genome = std::u16string(19, u'x');
  cell().genome[18] = u'y';
  random.push({kNo, 0.91f, at(19, 19), kNo, kNo, kNo, kNo});  // last codon: only one to copy
  mutate();
  EXPECT_EQ(cell().genome.size(), 20u);
  EXPECT_EQ(cell().genome.substr(18), u"yy");

  random.push({kNo, 0.98f, kNo, kNo, kNo, kNo});  // 0.98 is not above 0.99 at 20 codons
  mutate();
  EXPECT_EQ(cell().genome.size(), 20u);
  random.push({kNo, 0.995f, at(18, 20), kNo, kNo, kNo, kNo});
  mutate();
  EXPECT_EQ(cell().genome.substr(17), u"xyxyy");
}

TEST_F(MutationFixture, TheWeightDoublesOnlyForTwoZeroCodons) {
  // Position 2 of two zero codons has no successor: weight 1, so 0.1 fails the test.
  cell().genome = std::u16string(2, u'\0');
  random.push({kNo, kNo, at(2, 2), 0.1f, 0.1f, kNo});
  mutate();
  EXPECT_EQ(cell().genome, std::u16string(2, u'\0'));
  // Position 1: weight 2, so 0.1 x 2 passes and a point mutation follows.
  random.push({kNo, kNo, at(1, 2), 0.1f, at(1, 2), 0.99f, 0.5f, 0.05f, kNo});
  mutate();
  EXPECT_EQ(cell().genome, (std::u16string{2, 0}));
}

TEST_F(MutationFixture, ByteMutationsClampTheLowByte) {
  struct Case { char16_t before; float offset; char16_t after; };
  const Case cases[] = {{0x1200, 0.0f, 0x1200}, {0x12FF, 0.99f, 0x12FF}, {0x1280, 0.5f, 0x1280}, {0x1280, 0.2f, 0x127F}};
  for (const Case& c : cases) {
    cell().genome = std::u16string(1, c.before);
    random.push({kNo, kNo, kNo, 0.5f, kNo, c.offset, 0.5f, 0.05f, kNo});
    mutate();
    EXPECT_EQ(int(cell().genome[0]), int(c.after)) << std::hex << int(c.before);
  }
}

TEST_F(MutationFixture, DeletionNearTheEndRemovesWhatIsThere) {
  struct Case { int length, position; std::size_t left; };
  const Case cases[] = {{5, 4, 3}, {5, 5, 4}, {5, 2, 2}, {3, 1, 0}};
  for (const Case& c : cases) {
    cell().genome = std::u16string(std::size_t(c.length), u'z');
    cell().food = 1;
    random.push({kNo, kNo, kNo, kNo, kNo, 0.995f, at(c.position, c.length)});
    mutate();
    EXPECT_EQ(cell().genome.size(), c.left) << c.length << " at " << c.position;
    EXPECT_DOUBLE_EQ(cell().food, 1 - double(c.left) * 0.0001);
  }
}

TEST_F(MutationFixture, TheCostMayLeaveTheStoreNegative) {
  cell().genome = std::u16string(100, u'z');
  cell().food = 0;
  random.push({kNo, kNo, kNo, kNo, kNo, kNo});
  mutate();
  EXPECT_DOUBLE_EQ(cell().food, -0.01);
}

TEST(CharacterForCode, HighCodesAreTheLatin1Characters) {
  EXPECT_EQ(characterForCode(65), u'A');
  EXPECT_EQ(characterForCode(0xE9), u'\u00E9');
  EXPECT_EQ(characterForCode(255), u'\u00FF');
  EXPECT_EQ(characterForCode(128), char16_t(128));
}
}  // namespace
