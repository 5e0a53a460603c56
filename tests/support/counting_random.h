#pragma once

#include "core/random_source.h"

#include <cstddef>

/// Wraps another source and counts the draws it hands out.
class CountingRandom final : public RandomSource {
public:
  explicit CountingRandom(RandomSource& inner) : inner_(inner) {}
  float next() override { ++count; return inner_.next(); }
  std::size_t count = 0;

private:
  RandomSource& inner_;
};
