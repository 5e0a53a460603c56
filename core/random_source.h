#pragma once
// The one shared stream of uniform 32-bit float draws in [0, 1).

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>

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

/// Test source: hands out the listed draws in order and fails loudly when they run out.
class ScriptedRandom final : public RandomSource {
public:
  ScriptedRandom() = default;
  ScriptedRandom(std::initializer_list<float> draws) : draws_(draws) {}
  void push(float r) { draws_.push_back(r); }
  void push(std::initializer_list<float> draws) { draws_.insert(draws_.end(), draws); }
  float next() override;
  std::size_t remaining() const { return draws_.size(); }
  std::size_t taken() const { return taken_; }

private:
  std::deque<float> draws_;
  std::size_t taken_ = 0;
};

/// Wraps another source and counts (optionally records) what it hands out.
class CountingRandom final : public RandomSource {
public:
  explicit CountingRandom(RandomSource& inner) : inner_(inner) {}
  float next() override { ++count; return inner_.next(); }
  std::size_t count = 0;

private:
  RandomSource& inner_;
};
