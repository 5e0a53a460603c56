#pragma once
// The one shared stream of uniform 32-bit float draws in [0, 1).

#include <cstdint>

class RandomSource {
public:
  virtual ~RandomSource() = default;
  /// Next draw r, 0 <= r < 1.
  virtual float next() = 0;
};

/// Seedable generator (xoshiro128**), 24 random bits per draw.
class SeededRandom final : public RandomSource {
public:
  explicit SeededRandom(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  float next() override;

private:
  uint32_t s_[4] = {};
};
