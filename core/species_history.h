#pragma once
// The living species' members over a world's run, sampled with the population history, for the
// plot of each species' share of the population over time. The memory stays bounded however long
// the world runs: when the kept samples overflow, every other one is dropped and from then on
// only every `stride()`-th sample offered is kept, the stride doubling at each such thinning.

#include <cstddef>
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

/// The most species samples kept at once: at ten samples per simulated second, every sample of the
/// first 400 s, then evenly spread over the whole run.
inline constexpr std::size_t kMostSpeciesSamples = 4'000;
/// The most shares kept at once over all samples (12 bytes each, 48 MB): a world of tens of
/// thousands of living species is thinned by this before it reaches the samples' bound.
inline constexpr std::size_t kMostSpeciesShares = 4'000'000;

class SpeciesHistory {
public:
  explicit SpeciesHistory(std::size_t capacity = kMostSpeciesSamples, std::size_t mostShares = kMostSpeciesShares)
      : capacity_(capacity > 0 ? capacity : 1), mostShares_(mostShares) {}

  /// Offers a sample of the living species now.
  void sample(const Simulation& sim);
  /// Offers a sample: it is kept when its number (0 for the first offered) is a multiple of the
  /// stride. Thins while more than `capacity()` samples or `mostShares` shares are kept (never
  /// below one sample).
  void add(SpeciesSample sample);
  /// Every kept sample, oldest first: the samples numbered 0, stride, 2 stride, ... below
  /// samplesTaken().
  const std::vector<SpeciesSample>& samples() const { return samples_; }
  uint64_t samplesTaken() const { return taken_; }
  /// How far apart the kept samples lie, in samples offered: 1, doubled at each thinning.
  uint64_t stride() const { return stride_; }
  std::size_t capacity() const { return capacity_; }

  /// Puts back a history from what samples(), samplesTaken() and stride() gave. Returns false and
  /// leaves the history as it was when they cannot come from one: a stride that is not a power of
  /// two, a number of samples other than those the stride keeps of `taken`, more samples or shares
  /// than it keeps, ticks going back, or a sample's species not rising or with negative members.
  bool restore(std::vector<SpeciesSample> samples, uint64_t taken, uint64_t stride);

private:
  void thin();

  std::size_t capacity_, mostShares_;
  std::vector<SpeciesSample> samples_;
  std::size_t shares_ = 0;  ///< shares in the kept samples
  uint64_t taken_ = 0;
  uint64_t stride_ = 1;
};
