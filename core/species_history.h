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
  /// Samples taken since the world was started, kept or not.
  uint64_t samplesTaken() const { return taken_; }
  /// How many samples taken lie between two kept ones now.
  uint64_t stride() const { return stride_; }
  /// Puts back a history from what samples(), samplesTaken() and stride() gave.
  void restore(std::vector<SpeciesSample> samples, uint64_t taken, uint64_t stride);

private:
  std::vector<SpeciesSample> samples_;
  uint64_t taken_ = 0;
  uint64_t stride_ = 1;
};
