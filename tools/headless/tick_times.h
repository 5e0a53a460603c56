#pragma once
// Wall-clock durations of ticks, kept in buckets 1% wide so that a run of any length needs the
// same small memory; quantiles are read to within that 1%.

#include <cstdint>
#include <vector>

class TickTimes {
public:
  void add(double seconds);
  uint64_t count() const { return count_; }
  double total() const { return total_; }  ///< seconds
  double worst() const { return worst_; }  ///< seconds
  /// The smallest duration that at least `fraction` of the ticks did not exceed (the upper edge
  /// of its bucket, but never above the worst), seconds; 0 without ticks.
  double quantile(double fraction) const;

private:
  std::vector<uint64_t> buckets_;
  uint64_t count_ = 0;
  double total_ = 0;
  double worst_ = 0;
};
