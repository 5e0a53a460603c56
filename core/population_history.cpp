#include "core/population_history.h"

#include "core/lineage.h"
#include "core/world.h"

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
  // The genealogy stamps births with this count: a new world's first organisms are born at its
  // tick 0, not at the tick the world it replaces had reached.
  sim.observation.ticks = 0;
  sim.observation.history = PopulationHistory();
  sim.observation.traits = TraitHistory();
  sim.observation.events = {};
  startGenealogy(sim);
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
