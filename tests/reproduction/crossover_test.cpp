/*
 * Checks how two genomes are recombined byte by byte. swapByteRuns exchanges the high and low
 * bytes of characters in runs set by the draws, and crossGenomes does this to the first genome,
 * then the second, before interleaving them. A genome of n characters takes n + 1 draws: one for
 * the starting state, on below 0.5, and one per character that flips the state above 0.95 before
 * that character is handled.
 */
#include "reproduction/crossover.h"

#include "core/random_source.h"
#include "support/scripted_random.h"

#include <gtest/gtest.h>

namespace {
// Draws that keep a genome of n characters unswapped: state off, no toggles.
void pushUnswapped(ScriptedRandom& random, std::size_t n) {
  // Both values sit on their limits: 0.5 is not below 0.5, and 0.95 is not above 0.95.
  random.push(0.5f);
  for (std::size_t k = 0; k < n; ++k) random.push(0.95f);
}

TEST(SwapByteRuns, RunsStartAndEndWithTheirDraws) {
  struct Case { std::initializer_list<float> draws; std::u16string expected; };
  const std::u16string text = {0x0102, 0x0304, 0x0506, 0x0708};
  const Case cases[] = {
      {{0.5f, 0.95f, 0.95f, 0.95f, 0.95f}, text},                          // off; toggles are strict
      {{0.49f, 0.f, 0.f, 0.f, 0.f}, {0x0201, 0x0403, 0x0605, 0x0807}},     // on throughout
      {{0.4f, 0.f, 0.96f, 0.5f, 0.96f}, {0x0201, 0x0304, 0x0506, 0x0807}},  // on, off at 2, on at 4
      {{0.9f, 0.951f, 0.f, 0.f, 0.f}, {0x0201, 0x0403, 0x0605, 0x0807}},   // off, flipped at 1
  };
  for (const Case& c : cases) {
    ScriptedRandom random(c.draws);
    EXPECT_EQ(swapByteRuns(random, text), c.expected);
    EXPECT_EQ(random.remaining(), 0u);
  }
}

TEST(SwapByteRuns, CodeZeroAndOneCharacterGenomesAreHandledLikeAnyOther) {
  ScriptedRandom random{0.f, 0.f, 0.9f, 0.99f};
  // Built by count because a plain literal would end at its zero character and give an empty
  // string.
  EXPECT_EQ(swapByteRuns(random, std::u16string(1, u'\0')), std::u16string(1, u'\0'));
  EXPECT_EQ(swapByteRuns(random, std::u16string(1, char16_t(0x00AB))), std::u16string(1, char16_t(0xAB00)));
  EXPECT_EQ(random.remaining(), 0u);
}

// An empty genome still takes its starting draw, so the draws of a second genome begin one later.
TEST(CrossGenomes, TwoEmptyGenomesGiveAnEmptyChildAfterOneDrawEach) {
  ScriptedRandom random{0.1f, 0.9f};
  EXPECT_EQ(crossGenomes(random, u"", u""), u"");
  EXPECT_EQ(random.remaining(), 0u);
}

TEST(CrossGenomes, AnEmptyParentGivesTheOtherParentsSwappedGenome) {
  const std::u16string genome = {0x1234, 0x5678};
  const std::u16string swappedFirstOnly = {0x3412, 0x5678};
  {
    ScriptedRandom random{0.9f, 0.1f, 0.f, 0.99f};  // empty first; second swapped at 1 only
    EXPECT_EQ(crossGenomes(random, u"", genome), swappedFirstOnly);
    EXPECT_EQ(random.remaining(), 0u);
  }
  {
    ScriptedRandom random{0.1f, 0.f, 0.99f, 0.9f};  // first swapped at 1 only; empty second
    EXPECT_EQ(crossGenomes(random, genome, u""), swappedFirstOnly);
    EXPECT_EQ(random.remaining(), 0u);
  }
}

// At the first position 0xA1B1 and 0xC1D1 give 0xA1D1.
TEST(CrossGenomes, WithoutSwapsTheChildTakesTheFirstHighByteOverTheSecondLowByte) {
  const std::u16string first = {0xA1B1, 0xA2B2, 0xA3B3};
  const std::u16string second = {0xC1D1, 0xC2D2, 0xC3D3};
  ScriptedRandom random;
  pushUnswapped(random, 3);
  pushUnswapped(random, 3);
  EXPECT_EQ(crossGenomes(random, first, second), (std::u16string{0xA1D1, 0xA2D2, 0xA3D3}));
  EXPECT_EQ(random.remaining(), 0u);
}

// Surplus characters of a longer first genome are dropped, while those of a longer second genome
// are taken whole: 0xA2B2 and 0xA3B3 keep both their bytes.
TEST(CrossGenomes, TheChildHasTheSecondGenomesLength) {
  const std::u16string longer = {0xA1B1, 0xA2B2, 0xA3B3};
  const std::u16string shorter = {0xC1D1};
  {
    ScriptedRandom random;
    pushUnswapped(random, 3);
    pushUnswapped(random, 1);
    EXPECT_EQ(crossGenomes(random, longer, shorter), std::u16string{0xA1D1});
    EXPECT_EQ(random.remaining(), 0u);
  }
  {
    ScriptedRandom random;
    pushUnswapped(random, 1);
    pushUnswapped(random, 3);
    EXPECT_EQ(crossGenomes(random, shorter, longer), (std::u16string{0xC1B1, 0xA2B2, 0xA3B3}));
    EXPECT_EQ(random.remaining(), 0u);
  }
}

// Swapped, 0x1234 becomes 0x3412 and gives 0x34 over 0x78. In the other order 0x12 would stand
// over 0x56, giving 0x1256.
TEST(CrossGenomes, TheFirstGenomeIsSwappedBeforeTheSecond) {
  // First genome swapped, second not: had the draws gone to the second first, the child differs.
  ScriptedRandom random{0.f, 0.f, 0.9f, 0.f};
  EXPECT_EQ(crossGenomes(random, std::u16string{0x1234}, std::u16string{0x5678}), std::u16string{0x3478});
  EXPECT_EQ(random.remaining(), 0u);
}

// The zero in the middle must neither end the child nor be skipped, or 0x0002 would be lost or
// move up a place.
TEST(InterleaveGenomes, KeepsCodeZeroCharacters) {
  const std::u16string first = {0x0100, 0x0000};
  const std::u16string second = {0x0000, 0x0000, 0x0002};
  EXPECT_EQ(interleaveGenomes(first, second), (std::u16string{0x0100, 0x0000, 0x0002}));
}
}  // namespace
