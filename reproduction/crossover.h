#pragma once
// Crossover (the LifeMath module): a child's genome mixed byte by byte from its parents' genomes.

#include <string>

class RandomSource;

std::u16string crossGenomes(RandomSource& random, std::u16string first, std::u16string second);
std::u16string swapByteRuns(RandomSource& random, std::u16string text);
std::u16string interleaveGenomes(std::u16string first, std::u16string second);
