#pragma once
// A world's population over its run, sampled at every scheduled repaint (ten samples per
// simulated second) and kept in bounded memory (core/tiered_history.h). The history belongs to
// the world: its world file keeps it, and a new world starts a new one.

#include "core/tiered_history.h"

#include <cstdint>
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
/// A world starts afresh at tick 0: no samples (of the population or the traits), no events and no
/// genealogy yet.
void startWorldHistory(Simulation& sim);

/// The world's population samples, kept in the tiers of kHistoryTiers.
class PopulationHistory : public TieredHistory<PopulationSample> {
public:
  using TieredHistory::TieredHistory;
  /// Takes a sample of the simulation's counters now.
  void sample(const Simulation& sim);
};

/// Events per simulated minute at each sample, from the totals over the minute before it (or
/// over the time since the first sample, or since the sample before where samples lie further
/// apart). `total` picks deaths, matings or clonings.
std::vector<double> eventsPerMinute(const std::vector<PopulationSample>& samples,
                                    uint64_t PopulationSample::*total);
