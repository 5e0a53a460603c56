/*
 * Expands a 64-bit seed into four state words with splitmix64, then steps them by xoshiro128**
 * once per draw.
 */
#include "core/random_source.h"

namespace {
// k must lie from 1 to 31, as a shift by 32 is undefined.
uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t splitmix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void SeededRandom::reseed(uint64_t seed) {
  uint64_t state = seed;
  uint64_t a = splitmix64(state), b = splitmix64(state);
  s_[0] = uint32_t(a); s_[1] = uint32_t(a >> 32);
  s_[2] = uint32_t(b); s_[3] = uint32_t(b >> 32);
}

float SeededRandom::next() {
  const uint32_t result = rotl(s_[1] * 5, 7) * 9;
  // Taken before the steps below change s_[1]; their order matters, since each uses words already
  // updated.
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0]; s_[3] ^= s_[1]; s_[1] ^= s_[2]; s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  // 24 bits fill a float's mantissa exactly, so the result is < 1.
  return float(result >> 8) * (1.0f / 16777216.0f);
}
