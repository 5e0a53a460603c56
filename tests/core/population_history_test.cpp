#include "core/population_history.h"

#include "core/population_csv.h"
#include "core/world.h"

#include "tests/support/scripted_random.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {
/// A sample whose values all derive from its number, so a kept sample can be checked exactly.
PopulationSample numbered(uint64_t i) {
  PopulationSample s;
  s.tick = i * 3;
  s.clock = float(i % 1000) / 10;
  s.plants = int32_t(i % 977);
  s.animals = int32_t(i % 131);
  s.population = s.plants + s.animals;
  s.listed = s.population + 1;
  s.deaths = i * 2;
  s.matings = i / 3;
  s.clonings = i / 7;
  return s;
}

void expectNumbered(const PopulationSample& s) {
  const PopulationSample expected = numbered(s.sequence);
  EXPECT_EQ(s.tick, expected.tick);
  EXPECT_EQ(s.clock, expected.clock);
  EXPECT_EQ(s.plants, expected.plants);
  EXPECT_EQ(s.animals, expected.animals);
  EXPECT_EQ(s.population, expected.population);
  EXPECT_EQ(s.listed, expected.listed);
  EXPECT_EQ(s.deaths, expected.deaths);
  EXPECT_EQ(s.matings, expected.matings);
  EXPECT_EQ(s.clonings, expected.clonings);
}

TEST(PopulationHistory, SamplesTheCountersAndEventTotals) {
  ScriptedRandom random;
  ManualClock clock(100.5);
  Simulation sim(random, clock);
  sim.plantCount = 7;
  sim.animalCount = 3;
  sim.population = 10;
  sim.liveList.append(1, 1);
  sim.observation.ticks = 99;
  sim.observation.events = {5, 2, 1};
  PopulationHistory history;
  history.sample(sim);
  sim.plantCount = 8;
  sim.observation.ticks = 109;
  history.sample(sim);
  const std::vector<PopulationSample> s = history.samples();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].plants, 7);
  EXPECT_EQ(s[1].plants, 8);
  EXPECT_EQ(s[0].animals, 3);
  EXPECT_EQ(s[0].population, 10);
  EXPECT_EQ(s[0].listed, 1);
  EXPECT_EQ(s[0].tick, 99u);
  EXPECT_EQ(s[0].clock, 100.5f);
  EXPECT_EQ(s[0].deaths, 5u);
  EXPECT_EQ(s[0].matings, 2u);
  EXPECT_EQ(s[0].clonings, 1u);
  // The world's simulated time, as the status line counts it: ten milliseconds per tick.
  EXPECT_DOUBLE_EQ(s[1].seconds(), 1.09);
  EXPECT_NEAR(s[1].seconds() - s[0].seconds(), 0.1, 1e-12);
}

TEST(PopulationHistory, ThinsOldSamplesAndKeepsTheNewestExactly) {
  PopulationHistory history({{1, 20}, {5, 10}, {25, 8}});
  for (uint64_t i = 0; i < 5000; ++i) {
    history.add(numbered(i));
    ASSERT_LE(history.size(), history.capacity());
  }
  const std::vector<PopulationSample> s = history.samples();
  ASSERT_GE(s.size(), 20u);
  // The newest twenty, each one exactly as it was added.
  for (std::size_t k = 0; k < 20; ++k) {
    const PopulationSample& newest = s[s.size() - 20 + k];
    EXPECT_EQ(newest.sequence, 4980 + k);
    expectNumbered(newest);
  }
  // Older samples are kept ones, in order, further apart the older they are, back to the first.
  EXPECT_EQ(s.front().sequence, 0u);
  for (std::size_t k = 1; k < s.size(); ++k) {
    ASSERT_LT(s[k - 1].sequence, s[k].sequence);
    expectNumbered(s[k]);
  }
  EXPECT_EQ(s[s.size() - 21].sequence % 5, 0u);
}

TEST(PopulationHistory, KeepsADayOfSamplesInBoundedMemory) {
  PopulationHistory history;
  const uint64_t day = 24 * 60 * 60 * 10;
  for (uint64_t i = 0; i < day; ++i) history.add(numbered(i));
  const std::vector<PopulationSample> s = history.samples();
  EXPECT_EQ(s.front().sequence, 0u);  // the day's first sample is still there
  EXPECT_LE(history.size(), history.capacity());
  EXPECT_LE(history.capacityBytes(), 2u << 20);
  // Ten minutes exact at the newest end.
  for (std::size_t k = 0; k < 6000; ++k) ASSERT_EQ(s[s.size() - 6000 + k].sequence, day - 6000 + k);
  // Past a day and the two hours before it, the oldest samples are thinned: the same memory,
  // still reaching back to the start.
  for (uint64_t i = day; i < day + day / 2; ++i) history.add(numbered(i));
  EXPECT_LE(history.size(), history.capacity());
  EXPECT_EQ(history.samples().front().sequence, 0u);
}

std::vector<uint64_t> sequences(const PopulationHistory& history) {
  std::vector<uint64_t> kept;
  for (const PopulationSample& s : history.samples()) kept.push_back(s.sequence);
  return kept;
}

// A world file keeps the samples, the count taken and the last tier's stride; put back, the
// history keeps and thins the next samples exactly as the one saved.
TEST(PopulationHistory, RestoredFromWhatItKeepsGoesOnAsTheOriginal) {
  const std::vector<HistoryTier> tiers = {{1, 20}, {5, 10}, {25, 8}};
  for (uint64_t taken : {0, 7, 45, 5000}) {  // empty, the newest tier alone, two tiers, thinned
    SCOPED_TRACE(taken);
    PopulationHistory original(tiers), restored(tiers);
    for (uint64_t i = 0; i < taken; ++i) original.add(numbered(i));
    restored.restore(original.samples(), original.samplesTaken(), original.lastTierStride());
    EXPECT_EQ(restored.samples(), original.samples());
    EXPECT_EQ(restored.samplesTaken(), taken);
    EXPECT_EQ(restored.lastTierStride(), original.lastTierStride());
    for (uint64_t i = taken; i < taken + 3000; ++i) {
      original.add(numbered(i));
      restored.add(numbered(i));
      ASSERT_EQ(sequences(restored), sequences(original)) << "after sample " << i;
    }
  }
}

TEST(EventsPerMinute, IsTheChangeOverTheMinuteBefore) {
  // A sample every ten ticks; one death per sample is ten a second, 600 a minute; from minute 2
  // on, two per sample.
  std::vector<PopulationSample> s(3000);
  uint64_t deaths = 0;
  for (uint64_t i = 0; i < s.size(); ++i) {
    s[i].sequence = i;
    s[i].tick = 5000 + i * 10;
    s[i].deaths = deaths;
    deaths += i < 1200 ? 1 : 2;
  }
  const std::vector<double> rate = eventsPerMinute(s, &PopulationSample::deaths);
  EXPECT_EQ(rate[0], 0);
  EXPECT_DOUBLE_EQ(rate[10], 600);    // early: over the time since the first sample
  EXPECT_DOUBLE_EQ(rate[1000], 600);
  EXPECT_DOUBLE_EQ(rate[1500], 900);  // half a minute at each rate
  EXPECT_DOUBLE_EQ(rate[2999], 1200);
  EXPECT_EQ(eventsPerMinute({}, &PopulationSample::deaths).size(), 0u);
}

TEST(EventsPerMinute, SamplesFurtherApartThanAMinuteUseTheGapBetweenThem) {
  std::vector<PopulationSample> s(3);
  s[0].tick = 0;
  s[1].tick = 60000;  // ten minutes later
  s[1].matings = 50;
  s[2].tick = 120000;
  s[2].matings = 150;
  const std::vector<double> rate = eventsPerMinute(s, &PopulationSample::matings);
  EXPECT_DOUBLE_EQ(rate[1], 5);
  EXPECT_DOUBLE_EQ(rate[2], 10);
}

/// The trait columns of a line: everything after the counters and the simulated time.
std::string traitFields(const std::string& line) {
  std::size_t at = 0;
  for (int comma = 0; comma < 10; ++comma) at = line.find(',', at) + 1;
  return line.substr(at);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(PopulationCsv, WritesTheHeaderAndOneRowPerSample) {
  std::vector<PopulationSample> s = {numbered(0), numbered(12), numbered(34567)};
  std::ostringstream out;
  writePopulationCsv(out, s);
  const std::vector<std::string> rows = lines(out.str());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], populationCsvHeader());
  const std::string noTraits(2 + 2 * 2 * kTraitCount, ',');  // no trait sample: every trait column empty
  EXPECT_EQ(rows[1], "0,0.00,0,0,0,1,0,0,0,0.00" + noTraits);
  EXPECT_EQ(rows[2], "36,1.20,24,12,12,25,24,4,1,0.36" + noTraits);
  EXPECT_EQ(rows[3], "103701,56.70,486,372,114,487,69134,11522,4938,1037.01" + noTraits);
  std::ostringstream empty;
  writePopulationCsv(empty, {});
  EXPECT_EQ(empty.str(), populationCsvHeader() + "\n");
}

TEST(PopulationCsv, AppendsEachKindsTraitsFromTheSampleOfTheSameTick) {
  const std::string header = populationCsvHeader();
  EXPECT_EQ(header.substr(0, header.find(",plants_measured")),
            "tick,clock,population,plants,animals,listed,deaths,matings,clonings,seconds");
  EXPECT_NE(header.find(",seconds,plants_measured,plant_body_size_mean,plant_body_size_sd,plant_top_speed_mean,"),
            std::string::npos);
  EXPECT_NE(header.find(",plant_food_capacity_sd,animals_measured,animal_body_size_mean,"), std::string::npos);
  EXPECT_TRUE(header.ends_with(",animal_food_blue_mean,animal_food_blue_sd,animal_food_capacity_mean,animal_food_capacity_sd"));

  TraitSample traits;
  traits.tick = 36;
  traits.plants.count = 2;
  traits.plants.traits.fill({1.5f, 0.25f});
  traits.animals.count = 0;  // none lived: no means to give
  TraitSample later = traits;
  later.tick = 103701;
  later.animals.count = 1;
  later.animals.traits.fill({120, 0});
  later.animals.traits[std::size_t(Trait::FoodCapacity)] = {1234.5f, 0.125f};
  std::ostringstream out;
  // A trait sample with no population sample of its tick (taken before a history was opened) is passed over.
  TraitSample stray = traits;
  stray.tick = 20;
  writePopulationCsv(out, {numbered(0), numbered(12), numbered(34567)}, {stray, traits, later});
  const std::vector<std::string> rows = lines(out.str());
  ASSERT_EQ(rows.size(), 4u);
  std::string plants = "2", noAnimals = "0", animals = "1";
  for (std::size_t k = 0; k < kTraitCount; ++k) {
    plants += ",1.5,0.25";
    noAnimals += ",,";
    animals += k + 1 < kTraitCount ? ",120,0" : ",1234.5,0.125";
  }
  EXPECT_EQ(traitFields(rows[1]), std::string(2 + 2 * 2 * kTraitCount, ',').substr(1));
  EXPECT_EQ(traitFields(rows[2]), plants + "," + noAnimals);
  EXPECT_EQ(traitFields(rows[3]), plants + "," + animals);
}
}  // namespace
