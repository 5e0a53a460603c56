/*
 * Exercises a bounded history that numbers samples as they are offered and keeps those whose
 * number is a multiple of its stride. Going over the limit on samples or on species shares drops
 * every other kept sample and doubles the stride. Restoring takes the samples, the count taken and
 * the stride together, and either goes on exactly as the source would or refuses and changes
 * nothing.
 */
#include "core/species_history.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
/// A history of this capacity offered `count` samples, the n-th at tick n with one species of n plants.
SpeciesHistory offered(std::size_t capacity, uint64_t count) {
  SpeciesHistory history(capacity);
  for (uint64_t n = 0; n < count; ++n) history.add({.tick = n, .shares = {{.species = 1, .plants = int32_t(n), .animals = 0}}});
  return history;
}

std::vector<uint64_t> ticksOf(const SpeciesHistory& history) {
  std::vector<uint64_t> ticks;
  for (const SpeciesSample& s : history.samples()) ticks.push_back(s.tick);
  return ticks;
}

TEST(SpeciesHistory, KeepsAtMostItsCapacityThinningToEveryOtherSampleAndDoublingTheStride) {
  struct Case {
    uint64_t offered;
    std::vector<uint64_t> kept;
    uint64_t stride;
  };
  // With 17 offered, sample 8 is the fifth kept and thins the history to 0, 4, 8 at stride 4; 12
  // still fits, then 16 overflows and leaves 0, 8, 16 at stride 8.
  const Case cases[] = {
      {0, {}, 1},
      {4, {0, 1, 2, 3}, 1},
      {5, {0, 2, 4}, 2},        // the fifth overflows: every other one stays
      {6, {0, 2, 4}, 2},        // sample 5 is not a multiple of the stride
      {8, {0, 2, 4, 6}, 2},
      {9, {0, 4, 8}, 4},
      {17, {0, 8, 16}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offered);
    const SpeciesHistory history = offered(4, c.offered);
    EXPECT_EQ(ticksOf(history), c.kept);
    for (const SpeciesSample& s : history.samples()) EXPECT_EQ(s.shares.front().plants, int32_t(s.tick));
    EXPECT_EQ(history.stride(), c.stride);
    EXPECT_EQ(history.samplesTaken(), c.offered);
  }
  // The default capacity holds over a long run too.
  const SpeciesHistory longRun = offered(kMostSpeciesSamples, 100'000);
  EXPECT_LE(longRun.samples().size(), kMostSpeciesSamples);
  // Thinning runs only on overflow and keeps the larger half, as five samples become three, so a
  // full history never falls to half its capacity.
  EXPECT_GT(longRun.samples().size(), kMostSpeciesSamples / 2);
  EXPECT_EQ(longRun.samples().back().tick % longRun.stride(), 0u);
}

TEST(SpeciesHistory, ManyLivingSpeciesThinItBeforeItsSamplesFillIt) {
  SpeciesHistory history(100, 10);  // ten shares at most
  const SpeciesSample threeSpecies{.tick = 0, .shares = {{1, 1, 0}, {2, 1, 0}, {3, 0, 1}}};
  // The shares add up to 3, 6, 9, then 12, so the fourth add passes ten and samples 0 and 2 stay,
  // although 100 samples would fit.
  for (int n = 0; n < 4; ++n) history.add(threeSpecies);
  EXPECT_EQ(history.samples().size(), 2u);  // twelve shares: every other sample goes
  EXPECT_EQ(history.stride(), 2u);
  // One sample alone stays, however crowded.
  SpeciesHistory crowdedHistory(100, 10);
  SpeciesSample crowded{.tick = 0, .shares = {}};
  for (uint32_t id = 1; id <= 25; ++id) crowded.shares.push_back({id, 1, 0});
  for (int n = 0; n < 2; ++n) crowdedHistory.add(crowded);
  ASSERT_EQ(crowdedHistory.samples().size(), 1u);
  EXPECT_EQ(crowdedHistory.samples()[0].shares.size(), 25u);
}

TEST(SpeciesHistory, RestoredGoesOnAsTheUnbrokenOne) {
  SpeciesHistory unbroken = offered(4, 11);
  SpeciesHistory restored(4);
  // The count taken has to be passed because samples 9 and 10 were offered but not kept. The loop
  // below then crosses two thinnings, at 16 and at 32.
  ASSERT_TRUE(restored.restore(unbroken.samples(), unbroken.samplesTaken(), unbroken.stride()));
  EXPECT_EQ(restored.samples(), unbroken.samples());
  for (uint64_t n = 11; n < 40; ++n) {
    const SpeciesSample s{.tick = n, .shares = {}};
    unbroken.add(s);
    restored.add(s);
  }
  EXPECT_EQ(restored.samples(), unbroken.samples());
  EXPECT_EQ(restored.stride(), unbroken.stride());
  EXPECT_EQ(restored.samplesTaken(), 40u);
}

TEST(SpeciesHistory, RefusesWhatNoHistoryCouldHaveKeptAndStaysAsItWas) {
  const SpeciesHistory source = offered(4, 9);  // ticks 0, 4, 8 at stride 4, one share each
  const std::vector<SpeciesSample> good = source.samples();
  auto with = [&](auto change) {
    std::vector<SpeciesSample> samples = good;
    change(samples);
    return samples;
  };
  struct Case {
    const char* name;
    std::vector<SpeciesSample> samples;
    uint64_t taken, stride;
  };
  // The count and stride fix how many samples there must be: at stride 4, 13 taken means 0, 4, 8,
  // 12 and 8 taken means 0, 4, while the good set holds three. The shares case totals 1 + 20 + 1 =
  // 22 against a limit of 20.
  const Case cases[] = {
      {"a stride of 0", good, 9, 0},
      {"a stride not a power of two", good, 9, 3},
      {"fewer samples than the stride keeps", good, 13, 4},
      {"more samples than the stride keeps", good, 8, 4},
      {"more samples than its capacity", offered(8, 5).samples(), 5, 1},
      {"more shares than it keeps", with([](auto& s) { for (uint32_t id = 2; id <= 20; ++id) s[1].shares.push_back({id, 1, 0}); }), 9, 4},
      {"ticks going back", with([](auto& s) { s[2].tick = 3; }), 9, 4},
      {"species not rising", with([](auto& s) { s[1].shares = {{2, 1, 0}, {2, 1, 0}}; }), 9, 4},
      {"a species id 0", with([](auto& s) { s[1].shares = {{0, 1, 0}}; }), 9, 4},
      {"negative members", with([](auto& s) { s[1].shares = {{3, 0, -1}}; }), 9, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Its samples, count and stride all differ from those offered to it, so even a partial restore
    // would show.
    SpeciesHistory history(4, 20);
    for (uint64_t n = 0; n < 3; ++n) history.add(good[0]);
    const std::vector<SpeciesSample> before = history.samples();
    EXPECT_FALSE(history.restore(c.samples, c.taken, c.stride));
    EXPECT_EQ(history.samples(), before);
    EXPECT_EQ(history.samplesTaken(), 3u);
    EXPECT_EQ(history.stride(), 1u);
  }
  // The unchanged set passes under the same limits, so each refusal above comes from what its case
  // altered.
  SpeciesHistory history(4, 20);
  EXPECT_TRUE(history.restore(good, 9, 4));
  EXPECT_TRUE(history.restore({}, 0, 1));
}
}  // namespace
