/*
 * Reduces two bytes to 0..127, choosing the rule by which have the top bit set.
 */
#include "core/codon.h"

int decodeCodon(uint8_t lo, uint8_t hi) {
  const bool highLo = lo >= 128, highHi = hi >= 128;
  if (highLo && highHi) return (hi | lo) & 127;
  if (highLo) return lo & 127;
  if (highHi) return hi & 127;
  // With a high byte of 0, units below 128 give 0.
  return (hi & lo) & 127;
}

int codonUnitValue(char16_t unit) { return decodeCodon(uint8_t(unit & 0xFF), uint8_t(unit >> 8)); }
