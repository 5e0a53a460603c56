#pragma once
// The one shared stream of uniform 32-bit float draws in [0, 1).

#include <array>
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

  /// The generator's whole state, so that a saved world continues with the same draws.
  using State = std::array<uint32_t, 4>;
  State state() const { return s_; }
  void setState(const State& state) { s_ = state; }

private:
  State s_{};
};
