#pragma once
// Samples kept over a world's whole run in bounded memory. The newest samples are kept exactly;
// older ones are thinned in steps, so that the memory stays bounded however long the world runs
// and at least a day of samples (at ten per simulated second) is kept. The population and the
// trait histories keep their samples this way.

#include <cstdint>
#include <deque>
#include <iterator>
#include <utility>
#include <vector>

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
/// The most samples a history ever keeps at once: 21,843 (a tier overflows by one before passing
/// on).
inline constexpr std::size_t kMostHistorySamples = [] {
  std::size_t n = 0;
  for (const HistoryTier& tier : kHistoryTiers) n += tier.capacity + 1;
  return n;
}();

/// `Sample` has a `uint64_t sequence`, which the history gives it.
template <class Sample> class TieredHistory {
public:
  /// The tiers of kHistoryTiers.
  TieredHistory() : TieredHistory({std::begin(kHistoryTiers), std::end(kHistoryTiers)}) {}
  explicit TieredHistory(std::vector<HistoryTier> tiers) {
    for (const HistoryTier& shape : tiers) tiers_.push_back({shape, {}});
  }

  void add(Sample sample) {
    sample.sequence = next_++;
    pass(0, sample);
  }

  /// Every kept sample, oldest first.
  std::vector<Sample> samples() const {
    std::vector<Sample> all;
    all.reserve(size());
    for (auto tier = tiers_.rbegin(); tier != tiers_.rend(); ++tier)
      all.insert(all.end(), tier->kept.begin(), tier->kept.end());
    return all;
  }
  std::size_t size() const {
    std::size_t n = 0;
    for (const Tier& t : tiers_) n += t.kept.size();
    return n;
  }
  /// The most samples ever kept at once, and their memory in bytes.
  std::size_t capacity() const {
    std::size_t n = 0;
    for (const Tier& t : tiers_) n += t.shape.capacity + 1;  // a tier overflows by one before passing on
    return n;
  }
  std::size_t capacityBytes() const { return capacity() * sizeof(Sample); }
  uint64_t samplesTaken() const { return next_; }
  /// How far apart the last tier keeps samples now: its first stride, doubled at each thinning.
  uint64_t lastTierStride() const { return tiers_.back().shape.stride; }

  /// Puts back a history from what samples(), samplesTaken() and lastTierStride() gave: each
  /// sample goes to the tier that kept it, as when it was taken. The samples' sequences must rise
  /// and stay below `taken`, and the stride be the last tier's first one times a power of two.
  // Passing the kept samples through the tiers again in order fills each tier as it was: a tier
  // passes samples on only when full, and every sample a later tier kept meets the strides before.
  void restore(const std::vector<Sample>& samples, uint64_t taken, uint64_t lastStride) {
    for (Tier& t : tiers_) t.kept.clear();
    tiers_.back().shape.stride = lastStride;
    for (const Sample& s : samples) pass(0, s);
    next_ = taken;
  }

private:
  struct Tier {
    HistoryTier shape;
    std::deque<Sample> kept;
  };

  void pass(std::size_t tier, const Sample& sample) {
    if (tier >= tiers_.size()) return;
    Tier& t = tiers_[tier];
    if (tier > 0 && sample.sequence % t.shape.stride != 0) return;
    t.kept.push_back(sample);
    if (t.kept.size() <= t.shape.capacity) return;
    if (tier + 1 < tiers_.size()) {
      const Sample oldest = t.kept.front();
      t.kept.pop_front();
      pass(tier + 1, oldest);
    } else {
      thinLastTier();
    }
  }

  void thinLastTier() {
    Tier& last = tiers_.back();
    last.shape.stride *= 2;
    std::deque<Sample> thinned;
    for (const Sample& s : last.kept)
      if (s.sequence % last.shape.stride == 0) thinned.push_back(s);
    last.kept = std::move(thinned);
  }

  std::vector<Tier> tiers_;
  uint64_t next_ = 0;
};
