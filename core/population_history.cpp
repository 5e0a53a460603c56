#include "core/population_history.h"

#include "core/lineage.h"
#include "core/world.h"

#include <iterator>
#include <utility>

PopulationHistory::PopulationHistory() : PopulationHistory({std::begin(kHistoryTiers), std::end(kHistoryTiers)}) {}

PopulationHistory::PopulationHistory(std::vector<HistoryTier> tiers) {
  for (const HistoryTier& shape : tiers) tiers_.push_back({shape, {}});
}

void PopulationHistory::sample(const Simulation& sim) { add(sampleOf(sim)); }

PopulationSample sampleOf(const Simulation& sim) {
  PopulationSample s;
  s.tick = sim.observation.ticks;
  s.clock = sim.clock->secondsSinceMidnight();
  s.population = sim.population;
  s.plants = sim.plantCount;
  s.animals = sim.animalCount;
  s.listed = sim.liveList.size();
  s.deaths = sim.observation.events.deaths;
  s.matings = sim.observation.events.matings;
  s.clonings = sim.observation.events.clonings;
  return s;
}

void startWorldHistory(Simulation& sim) {
  sim.observation.history = PopulationHistory();
  sim.observation.events = {};
  startGenealogy(sim);
}

void PopulationHistory::add(PopulationSample sample) {
  sample.sequence = next_++;
  pass(0, sample);
}

// Passing the kept samples through the tiers again in order fills each tier as it was: a tier
// passes samples on only when full, and every sample a later tier kept meets the strides before.
void PopulationHistory::restore(const std::vector<PopulationSample>& samples, uint64_t taken, uint64_t lastStride) {
  for (Tier& t : tiers_) t.kept.clear();
  tiers_.back().shape.stride = lastStride;
  for (const PopulationSample& s : samples) pass(0, s);
  next_ = taken;
}

void PopulationHistory::pass(std::size_t tier, const PopulationSample& sample) {
  if (tier >= tiers_.size()) return;
  Tier& t = tiers_[tier];
  if (tier > 0 && sample.sequence % t.shape.stride != 0) return;
  t.kept.push_back(sample);
  if (t.kept.size() <= t.shape.capacity) return;
  if (tier + 1 < tiers_.size()) {
    const PopulationSample oldest = t.kept.front();
    t.kept.pop_front();
    pass(tier + 1, oldest);
  } else {
    thinLastTier();
  }
}

void PopulationHistory::thinLastTier() {
  Tier& last = tiers_.back();
  last.shape.stride *= 2;
  std::deque<PopulationSample> thinned;
  for (const PopulationSample& s : last.kept)
    if (s.sequence % last.shape.stride == 0) thinned.push_back(s);
  last.kept = std::move(thinned);
}

std::vector<PopulationSample> PopulationHistory::samples() const {
  std::vector<PopulationSample> all;
  all.reserve(size());
  for (auto tier = tiers_.rbegin(); tier != tiers_.rend(); ++tier)
    all.insert(all.end(), tier->kept.begin(), tier->kept.end());
  return all;
}

std::size_t PopulationHistory::size() const {
  std::size_t n = 0;
  for (const Tier& t : tiers_) n += t.kept.size();
  return n;
}

std::size_t PopulationHistory::capacity() const {
  std::size_t n = 0;
  for (const Tier& t : tiers_) n += t.shape.capacity + 1;  // a tier overflows by one before passing on
  return n;
}

std::vector<double> eventsPerMinute(const std::vector<PopulationSample>& samples,
                                    uint64_t PopulationSample::*total) {
  std::vector<double> rates(samples.size(), 0.0);
  std::size_t from = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const double now = samples[i].seconds();
    // The latest sample at least a minute older, or the first one early in the run.
    while (from + 1 < i && samples[from + 1].seconds() <= now - 60) ++from;
    const double span = now - samples[from].seconds();
    if (span > 0) rates[i] = double(samples[i].*total - samples[from].*total) * 60.0 / span;
  }
  return rates;
}
