// A world file keeps the organisms' trait history in an optional section of its own: it comes
// back with the world, a file without it opens with an empty trait history, and a spoilt one is
// refused with the running world left as it was.

#include "simulation/world_file.h"

#include "core/state_hash.h"
#include "simulation/trait_payload.h"
#include "tests/simulation/world_file_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <tuple>

namespace {
struct TraitsCase {
  const char* name;
  int ticks;       ///< run headless, which samples at every scheduled repaint
  uint64_t extra;  ///< samples added beyond those, a tenth of a second of ticks apart
};

class WorldTraits : public ::testing::TestWithParam<TraitsCase> {};

TEST_P(WorldTraits, ComeBackWithTheWorld) {
  const TraitsCase& c = GetParam();
  HeadlessWorld w(4);
  startHeadlessWorld(w.sim, 200, 30);
  w.run(c.ticks);
  TraitHistory& traits = w.sim.observation.traits;
  TraitSample s = traits.samples().empty() ? traitSampleOf(w.sim) : traits.samples().back();
  for (uint64_t i = 0; i < c.extra; ++i) {
    s.tick += 10;
    s.animals.traits[std::size_t(Trait::BodySize)].mean = float(i % 7);
    traits.add(s);
  }
  w.tick = w.sim.observation.ticks = std::max<uint64_t>(w.tick, s.tick);

  const std::vector<uint8_t> payload = encodeWorldPayload(w.sim, w.random.state(), w.extras());
  EXPECT_EQ(sectionBodies(payload).count("TRAI"), c.ticks + c.extra > 0 ? 1u : 0u)
      << "a world without samples is written as before traits were kept";
  HeadlessWorld loaded(9);
  startHeadlessWorld(loaded.sim, 20, 5);
  loaded.run(20);
  ASSERT_GT(loaded.sim.observation.traits.size(), 0u);
  WorldFileExtras extras;
  ASSERT_EQ(loadWorldBytes(packWorldFile(payload), "t.kestrelle", loaded.sim, loaded.random, extras), std::nullopt);
  const TraitHistory& got = loaded.sim.observation.traits;
  EXPECT_EQ(got.samples(), traits.samples());
  EXPECT_EQ(got.samplesTaken(), traits.samplesTaken());
  EXPECT_EQ(got.lastTierStride(), traits.lastTierStride());
  EXPECT_EQ(computeStateHash(loaded.sim), computeStateHash(w.sim));
}

// Two days of samples: the oldest tier has been thinned.
INSTANTIATE_TEST_SUITE_P(Histories, WorldTraits,
                         ::testing::Values(TraitsCase{"none", 0, 0}, TraitsCase{"a_few_samples", 60, 0},
                                           TraitsCase{"thinned_after_two_days", 40, 2 * 864'000}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A saved world with a trait history, unpacked, and where its trait section lies.
struct SpoiltTraits : ::testing::Test {
  SpoiltTraits() {
    startHeadlessWorld(source.sim, 80, 20);
    source.run(200);
    payload = encodeWorldPayload(source.sim, source.random.state(), source.extras());
    std::tie(at, length) = sectionBodies(payload).at("TRAI");
  }
  template <class T> void put(std::vector<uint8_t>& p, std::size_t offset, T value) {
    std::memcpy(&p[at + offset], &value, sizeof value);
  }
  /// The payload without its trait section, as files were before traits were kept.
  std::vector<uint8_t> withoutTraits() const {
    std::vector<uint8_t> p(payload.begin(), payload.begin() + std::ptrdiff_t(at - 12));
    p.insert(p.end(), payload.begin() + std::ptrdiff_t(at + length), payload.end());
    return p;
  }
  HeadlessWorld source{6};
  std::vector<uint8_t> payload;
  std::size_t at = 0, length = 0;
};

// The section: samples taken and the last tier's stride (8 bytes each), the sample count (4),
// then samples: sequence, tick (8 each), then for plants and for animals a count (4) and each
// trait's mean and spread (4 each).
constexpr std::size_t kStride = 8, kCount = 16, kFirst = 20, kSample = kTraitSampleBytes;
constexpr std::size_t kTick = 8, kPlants = 16, kAnimals = 16 + 4 + kTraitCount * 8;

TEST_F(SpoiltTraits, AFileWithoutThemOpensWithAnEmptyTraitHistory) {
  HeadlessWorld target(8);
  startHeadlessWorld(target.sim, 10, 2);
  target.run(30);
  WorldFileExtras extras;
  ASSERT_EQ(loadWorldBytes(packWorldFile(withoutTraits()), "old.kestrelle", target.sim, target.random, extras), std::nullopt);
  EXPECT_EQ(target.sim.observation.traits.size(), 0u);
  EXPECT_EQ(target.sim.observation.traits.samplesTaken(), 0u);
  EXPECT_EQ(target.sim.observation.history.samples(), source.sim.observation.history.samples());
}

TEST_F(SpoiltTraits, AreRefusedAndLeaveTheRunningWorldAsItWas) {
  const std::size_t samples = (length - kFirst) / kSample;
  ASSERT_GE(samples, 3u) << "the run must have sampled";
  const auto sample = [](std::size_t k, std::size_t field) { return kFirst + k * kSample + field; };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
    const char* expected;
  } cases[] = {
      {"huge count", [&](auto& p) { put(p, kCount, uint32_t(0xFFFFFFFF)); }, "more than a history keeps"},
      {"one too many", [&](auto& p) { put(p, kCount, uint32_t(kMostHistorySamples + 1)); }, "more than a history keeps"},
      {"count beyond the samples", [&](auto& p) { put(p, kCount, uint32_t(samples + 1)); }, "wrong length"},
      {"cut short", [&](auto& p) {
         const uint64_t cut = 12;
         p.erase(p.begin() + std::ptrdiff_t(at + cut), p.begin() + std::ptrdiff_t(at + length));
         std::memcpy(&p[at - sizeof cut], &cut, sizeof cut);
       }, "cut short"},
      {"no stride", [&](auto& p) { put(p, kStride, uint64_t(0)); }, "thinned in steps"},
      {"odd stride", [&](auto& p) { put(p, kStride, uint64_t(300)); }, "thinned in steps"},
      {"absurd samples taken", [&](auto& p) { put(p, 0, ~uint64_t(0)); }, "beyond any run"},
      {"mean not a number", [&](auto& p) { put(p, sample(1, kPlants + 4), nan); }, "no organisms give"},
      {"negative spread", [&](auto& p) { put(p, sample(1, kAnimals + 8), -1.0f); }, "no organisms give"},
      {"negative count", [&](auto& p) { put(p, sample(2, kAnimals), int32_t(-1)); }, "no organisms give"},
      {"more than a world", [&](auto& p) { put(p, sample(0, kPlants), int32_t(kWorldCells + 1)); }, "no organisms give"},
      {"sequence repeated", [&](auto& p) { put(p, sample(2, 0), uint64_t(1)); }, "goes back in time"},
      {"tick back", [&](auto& p) { put(p, sample(2, kTick), uint64_t(0)); }, "goes back in time"},
      {"taken too few", [&](auto& p) { put(p, 0, uint64_t(1)); }, "runs ahead of the world"},
      {"sample past the world's tick", [&](auto& p) { put(p, sample(samples - 1, kTick), uint64_t(1) << 40); },
       "runs ahead of the world"},
  };
  HeadlessWorld target(8);
  startHeadlessWorld(target.sim, 10, 2);
  target.run(30);
  const uint64_t before = computeStateHash(target.sim);
  const std::vector<TraitSample> traitsBefore = target.sim.observation.traits.samples();
  ASSERT_FALSE(traitsBefore.empty());
  for (const auto& c : cases) {
    std::vector<uint8_t> p = payload;
    c.spoil(p);
    WorldFileExtras extras;
    const auto error = loadWorldBytes(packWorldFile(p), "traits.kestrelle", target.sim, target.random, extras);
    ASSERT_TRUE(error.has_value()) << c.what;
    EXPECT_NE(error->find(c.expected), std::string::npos) << c.what << ": " << *error;
    EXPECT_NE(error->find("trait history"), std::string::npos) << c.what << ": " << *error;
    EXPECT_NE(error->find("\"traits.kestrelle\""), std::string::npos) << *error;
  }
  EXPECT_EQ(computeStateHash(target.sim), before);
  EXPECT_EQ(target.sim.observation.traits.samples(), traitsBefore);
}
}  // namespace
