/*
 * Sorts durations into buckets whose edges grow by a constant factor, so a quantile is found by
 * counting up from the shortest bucket.
 */
#include "tools/headless/tick_times.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kSmallest = 1e-8;  ///< seconds; shorter ticks share the first bucket
constexpr double kGrowth = 1.01;    ///< ratio of a bucket's upper edge to its lower
constexpr std::size_t kBucketCount = 3000;  ///< reaches past 10^5 s

std::size_t bucketOf(double seconds) {
  // Written as a negation so that NaN lands here too, along with zero and negative durations,
  // before the logarithm.
  if (!(seconds > kSmallest)) return 0;
  // Rounding up makes bucket k end at kSmallest * 1.01^k: 1 ms gives 1157.04, hence bucket 1158.
  const double k = std::ceil(std::log(seconds / kSmallest) / std::log(kGrowth));
  return std::min(std::size_t(k), kBucketCount - 1);
}

double upperEdge(std::size_t bucket) { return kSmallest * std::pow(kGrowth, double(bucket)); }
}  // namespace

void TickTimes::add(double seconds) {
  if (buckets_.empty()) buckets_.assign(kBucketCount, 0);
  ++buckets_[bucketOf(seconds)];
  ++count_;
  total_ += seconds;
  worst_ = std::max(worst_, seconds);
}

double TickTimes::quantile(double fraction) const {
  if (count_ == 0) return 0;
  // At least one tick is wanted, or fraction 0 would stop at an empty first bucket.
  const double wanted = std::max(1.0, std::ceil(fraction * double(count_)));
  double seen = 0;
  for (std::size_t k = 0; k < buckets_.size(); ++k) {
    seen += double(buckets_[k]);
    if (seen >= wanted) return std::min(upperEdge(k), worst_);
  }
  return worst_;
}
