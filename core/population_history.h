#pragma once
// A world's population over its run, sampled at every scheduled repaint (ten samples per
// simulated second). The newest samples are kept exactly; older ones are thinned in steps, so that
// the memory stays bounded however long the world runs and at least a day of samples is kept.
// The history belongs to the world: its world file keeps it, and a new world starts a new one.

#include <cstdint>
#include <deque>
#include <vector>

struct Simulation;

/// One sample: the counters as the repaint left them and the event totals so far.
struct PopulationSample {
  uint64_t sequence = 0;  ///< 0 for the first sample, then one more per sample
  uint64_t tick = 0;      ///< ticks run
  float clock = 0;        ///< the program's clock, seconds since midnight
  int32_t population = 0, plants = 0, animals = 0, listed = 0;
  uint64_t deaths = 0, matings = 0, clonings = 0;  ///< totals since the world was started

  /// The world's simulated time, as the status line counts it: ten milliseconds per tick.
  double seconds() const { return double(tick) * kSecondsPerTick; }
  static constexpr double kSecondsPerTick = 0.01;
  bool operator==(const PopulationSample&) const = default;
};

/// The simulation's counters and event totals now (the sequence is the history's to give).
PopulationSample sampleOf(const Simulation& sim);
/// A world starts afresh: no samples and no events yet.
void startWorldHistory(Simulation& sim);

/// How many samples each tier holds and which of them it keeps. Samples leave the newest tier in
/// order; the next tier keeps every `stride`-th of them. The last tier, when full, drops every
/// other sample and from then on keeps only every second one it receives.
struct HistoryTier {
  uint64_t stride;
  std::size_t capacity;
};

/// Ten minutes exact, then two hours at one sample per second, then a day at one per ten seconds
/// (thinned further after the first day).
inline constexpr HistoryTier kHistoryTiers[] = {{1, 6'000}, {10, 7'200}, {100, 8'640}};
/// The most samples the history ever keeps at once: 21,843 of 64 bytes, 1.4 MB (a tier overflows
/// by one before passing on).
inline constexpr std::size_t kMostHistorySamples = [] {
  std::size_t n = 0;
  for (const HistoryTier& tier : kHistoryTiers) n += tier.capacity + 1;
  return n;
}();

class PopulationHistory {
public:
  /// The tiers of kHistoryTiers.
  PopulationHistory();
  explicit PopulationHistory(std::vector<HistoryTier> tiers);

  /// Takes a sample of the simulation's counters now.
  void sample(const Simulation& sim);
  void add(PopulationSample sample);

  /// Every kept sample, oldest first.
  std::vector<PopulationSample> samples() const;
  std::size_t size() const;
  /// The most samples ever kept at once, and their memory in bytes.
  std::size_t capacity() const;
  std::size_t capacityBytes() const { return capacity() * sizeof(PopulationSample); }
  uint64_t samplesTaken() const { return next_; }
  /// How far apart the last tier keeps samples now: its first stride, doubled at each thinning.
  uint64_t lastTierStride() const { return tiers_.back().shape.stride; }

  /// Puts back a history from what samples(), samplesTaken() and lastTierStride() gave: each
  /// sample goes to the tier that kept it, as when it was taken. The samples' sequences must rise
  /// and stay below `taken`, and the stride be the last tier's first one times a power of two.
  void restore(const std::vector<PopulationSample>& samples, uint64_t taken, uint64_t lastStride);

private:
  struct Tier {
    HistoryTier shape;
    std::deque<PopulationSample> kept;
  };
  void pass(std::size_t tier, const PopulationSample& sample);
  void thinLastTier();

  std::vector<Tier> tiers_;
  uint64_t next_ = 0;
};

/// Events per simulated minute at each sample, from the totals over the minute before it (or
/// over the time since the first sample, or since the sample before where samples lie further
/// apart). `total` picks deaths, matings or clonings.
std::vector<double> eventsPerMinute(const std::vector<PopulationSample>& samples,
                                    uint64_t PopulationSample::*total);
