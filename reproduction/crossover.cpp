/*
 * Mixes two genomes of 16-bit characters: random runs of characters in both have their bytes
 * swapped, then the child takes its high bytes from the first and its low bytes from the second.
 */
#include "reproduction/crossover.h"

#include "core/random_source.h"

#include <algorithm>

namespace {
// 0x1234 becomes 0x3412.
char16_t swapBytes(char16_t c) { return char16_t(((c & 0xFF) << 8) | (c >> 8)); }
}  // namespace

std::u16string crossGenomes(RandomSource& random, std::u16string first, std::u16string second) {
  // Two statements, so that the first genome's draws come before the second's.
  std::u16string swappedFirst = swapByteRuns(random, std::move(first));
  std::u16string swappedSecond = swapByteRuns(random, std::move(second));
  return interleaveGenomes(std::move(swappedFirst), std::move(swappedSecond));
}

std::u16string swapByteRuns(RandomSource& random, std::u16string text) {
  // One draw sets the starting state and one more per character may flip it, so the text's length
  // decides how many draws are taken.
  bool swapping = double(random.next()) < 0.5;
  for (char16_t& c : text) {
    if (double(random.next()) > 0.95) swapping = !swapping;
    if (swapping) c = swapBytes(c);
  }
  return text;
}

std::u16string interleaveGenomes(std::u16string first, std::u16string second) {
  // An empty genome is replaced by the other one; two empty ones give an empty result.
  if (first.empty()) first = second;
  if (second.empty()) second = first;
  const std::size_t n = std::min(first.size(), second.size());
  // The result has the second genome's length: with lengths 3 and 5 its last two characters stay
  // whole, and with 5 and 3 the first one's tail is dropped.
  std::u16string result = std::move(second);
  for (std::size_t k = 0; k < n; ++k)
    result[k] = char16_t((first[k] & 0xFF00) | (result[k] & 0x00FF));
  return result;
}
