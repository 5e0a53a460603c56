/*
 * Hands genomes back unmixed, the second one where two are given, and takes no draws.
 */
#include "reproduction/life_math.h"

#include "core/random_source.h"

// Not built yet.
std::u16string crossGenomes(RandomSource&, std::u16string, std::u16string second) { return second; }
std::u16string swapByteRuns(RandomSource&, std::u16string text) { return text; }
std::u16string interleaveGenomes(std::u16string, std::u16string second) { return second; }
