#pragma once
// The living species' members over a world's run, sampled with the population history, for the
// plot of each species' share of the population over time.

#include <cstdint>
#include <vector>

struct Simulation;

struct SpeciesShare {
  uint32_t species = 0;
  int32_t plants = 0, animals = 0;
  bool operator==(const SpeciesShare&) const = default;
};

/// The species alive at one sample, in order of id.
struct SpeciesSample {
  uint64_t tick = 0;
  std::vector<SpeciesShare> shares;
  bool operator==(const SpeciesSample&) const = default;
};

class SpeciesHistory {
public:
  /// Takes a sample of the living species now.
  void sample(const Simulation& sim);
  void add(SpeciesSample sample);
  /// Every kept sample, oldest first.
  const std::vector<SpeciesSample>& samples() const { return samples_; }

private:
  std::vector<SpeciesSample> samples_;
};
