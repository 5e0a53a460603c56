#include "core/species_history.h"

#include "core/world.h"

void SpeciesHistory::sample(const Simulation& sim) {
  SpeciesSample sample{.tick = sim.observation.ticks, .shares = {}};
  for (const Species& s : sim.lineage.species.all)
    if (s.living() > 0) sample.shares.push_back({.species = s.id, .plants = s.plants, .animals = s.animals});
  add(std::move(sample));
}

void SpeciesHistory::add(SpeciesSample sample) {
  samples_.push_back(std::move(sample));
  ++taken_;
}

void SpeciesHistory::restore(std::vector<SpeciesSample> samples, uint64_t taken, uint64_t stride) {
  samples_ = std::move(samples);
  taken_ = taken;
  stride_ = stride;
}
