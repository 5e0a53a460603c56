#pragma once
// How one code unit of a genome becomes the value 0..127 that gene expression reads.

#include <cstdint>

/// Value 0..127 of one code unit split into its low and high byte.
int decodeCodon(uint8_t lo, uint8_t hi);
/// Value 0..127 of one code unit of a genome.
int codonUnitValue(char16_t unit);
