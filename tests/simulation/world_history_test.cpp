// A world file keeps the world's population history and event totals in an optional section:
// they come back with the world, leave its state hash alone, and a file without them opens with
// an empty history and no events.

#include "simulation/world_file.h"

#include "core/state_hash.h"
#include "simulation/world_layout.h"
#include "tests/simulation/world_file_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <tuple>

namespace {
struct HistoryCase {
  const char* name;
  int ticks;         ///< run headless, which samples at every scheduled repaint
  uint64_t extra;    ///< samples added beyond those, a tenth of a second of ticks apart
};

class WorldHistory : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(WorldHistory, ComesBackWithTheWorldAndLeavesItsStateHashAlone) {
  const HistoryCase& c = GetParam();
  HeadlessWorld w(4);
  startHeadlessWorld(w.sim, 200, 30);
  w.run(c.ticks);
  const uint64_t before = computeStateHash(w.sim);
  PopulationHistory& history = w.sim.observation.history;
  PopulationSample s = history.samples().empty() ? sampleOf(w.sim) : history.samples().back();
  for (uint64_t i = 0; i < c.extra; ++i) {
    s.tick += 10;
    s.deaths += i % 3;
    history.add(s);
  }
  w.tick = w.sim.observation.ticks = std::max<uint64_t>(w.tick, s.tick);
  w.sim.observation.events.deaths = std::max(w.sim.observation.events.deaths, s.deaths);
  EXPECT_EQ(computeStateHash(w.sim), before) << "the history and the totals are no part of the state";

  const std::vector<uint8_t> payload = encodeWorldPayload(w.sim, w.random.state(), w.extras());
  EXPECT_EQ(sectionBodies(payload).count("HIST"), c.ticks + c.extra > 0 ? 1u : 0u)
      << "a world without a past is written as before the history was kept";
  HeadlessWorld loaded(9);
  loaded.sim.observation.events = {1, 2, 3};
  loaded.sim.observation.history.sample(loaded.sim);
  WorldFileExtras extras;
  ASSERT_EQ(loadWorldBytes(packWorldFile(payload), "h.kestrelle", loaded.sim, loaded.random, extras), std::nullopt);
  const Observation& got = loaded.sim.observation;
  EXPECT_EQ(computeStateHash(loaded.sim), computeStateHash(w.sim));
  EXPECT_EQ(got.events.deaths, w.sim.observation.events.deaths);
  EXPECT_EQ(got.events.matings, w.sim.observation.events.matings);
  EXPECT_EQ(got.events.clonings, w.sim.observation.events.clonings);
  EXPECT_EQ(got.history.samples(), history.samples());
  EXPECT_EQ(got.history.samplesTaken(), history.samplesTaken());
  EXPECT_EQ(got.history.lastTierStride(), history.lastTierStride());
  EXPECT_LE(got.history.size(), kMostHistorySamples);
}

// Two days of samples: the oldest tier has been thinned.
INSTANTIATE_TEST_SUITE_P(Histories, WorldHistory,
                         ::testing::Values(HistoryCase{"none", 0, 0}, HistoryCase{"a_few_samples", 60, 0},
                                           HistoryCase{"thinned_after_two_days", 40, 2 * 864'000}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A saved world with a history, unpacked, and where its history section lies.
struct SpoiltHistory : ::testing::Test {
  SpoiltHistory() {
    startHeadlessWorld(source.sim, 80, 20);
    source.run(200);
    payload = encodeWorldPayload(source.sim, source.random.state(), source.extras());
    std::tie(at, length) = sectionBodies(payload).at("HIST");
  }
  template <class T> void put(std::vector<uint8_t>& p, std::size_t offset, T value) {
    std::memcpy(&p[at + offset], &value, sizeof value);
  }
  HeadlessWorld source{6};
  std::vector<uint8_t> payload;
  std::size_t at = 0, length = 0;
};

// The section: deaths, matings, clonings, samples taken, the last tier's stride (8 bytes each),
// the sample count (4), then samples of 60 bytes: sequence, tick, clock, four counters, totals.
constexpr std::size_t kTaken = 24, kStride = 32, kCount = 40, kFirst = 44, kSample = 60;
constexpr std::size_t kTick = 8, kClock = 16, kDeaths = 36;

TEST_F(SpoiltHistory, IsRefusedAndLeavesTheRunningWorldAsItWas) {
  ASSERT_GE(length, kFirst + 3 * kSample) << "the run must have sampled";
  const auto sample = [](std::size_t k, std::size_t field) { return kFirst + k * kSample + field; };
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
    const char* expected;
  } cases[] = {
      {"huge count", [&](auto& p) { put(p, kCount, uint32_t(0xFFFFFFFF)); }, "more than a history keeps"},
      {"one too many", [&](auto& p) { put(p, kCount, uint32_t(kMostHistorySamples + 1)); }, "more than a history keeps"},
      {"count beyond the samples", [&](auto& p) { put(p, kCount, uint32_t((length - kFirst) / kSample + 1)); },
       "wrong length"},
      {"cut short", [&](auto& p) {
         const uint64_t cut = 20;  // the history is the last section
         p.resize(at + cut);
         std::memcpy(&p[at - sizeof cut], &cut, sizeof cut);
       }, "cut short"},
      {"no stride", [&](auto& p) { put(p, kStride, uint64_t(0)); }, "thinned in steps"},
      {"odd stride", [&](auto& p) { put(p, kStride, uint64_t(300)); }, "thinned in steps"},
      {"absurd totals", [&](auto& p) { put(p, 0, ~uint64_t(0)); }, "beyond any run"},
      {"clock not a number", [&](auto& p) { put(p, sample(1, kClock), std::numeric_limits<float>::quiet_NaN()); },
       "not a number"},
      {"sequence repeated", [&](auto& p) { put(p, sample(2, 0), uint64_t(1)); }, "goes back in time"},
      {"tick back", [&](auto& p) { put(p, sample(2, kTick), uint64_t(0)); }, "goes back in time"},
      {"deaths back", [&](auto& p) { put(p, sample(1, kDeaths), ~uint64_t(0) >> 2); }, "goes back in time"},
      {"taken too few", [&](auto& p) { put(p, kTaken, uint64_t(1)); }, "runs ahead of the world"},
      {"sample past the world's tick", [&](auto& p) { put(p, sample((length - kFirst) / kSample - 1, kTick), uint64_t(1) << 40); },
       "runs ahead of the world"},
  };
  HeadlessWorld target(8);
  startHeadlessWorld(target.sim, 10, 2);
  target.run(30);
  const uint64_t before = computeStateHash(target.sim);
  const std::vector<PopulationSample> historyBefore = target.sim.observation.history.samples();
  const uint64_t deathsBefore = target.sim.observation.events.deaths;
  for (const auto& c : cases) {
    std::vector<uint8_t> p = payload;
    c.spoil(p);
    WorldFileExtras extras;
    const auto error = loadWorldBytes(packWorldFile(p), "past.kestrelle", target.sim, target.random, extras);
    ASSERT_TRUE(error.has_value()) << c.what;
    EXPECT_NE(error->find(c.expected), std::string::npos) << c.what << ": " << *error;
    EXPECT_NE(error->find("\"past.kestrelle\""), std::string::npos) << *error;
  }
  EXPECT_EQ(computeStateHash(target.sim), before);
  EXPECT_EQ(target.sim.observation.history.samples(), historyBefore);
  EXPECT_EQ(target.sim.observation.events.deaths, deathsBefore);
}
}  // namespace
