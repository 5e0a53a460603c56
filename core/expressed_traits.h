#pragma once
// What a genome's genes express, for telling species apart: the traits an organism reaches by
// reading its genome once from the start, as gene expression does, from the starting values of
// birth. Codes that do nothing (most of a drifting genome) leave every trait as it is, so two
// genomes that differ only there express the same.

#include <array>
#include <cstdint>
#include <string>

/// The traits, each in units of one operand step of the genes that change it, so that every trait
/// counts alike: a gene with operand v moves its trait by about v.
enum ExpressedTrait : int {
  OwnRed, OwnGreen, OwnBlue,
  MateRed, MateGreen, MateBlue,
  FoodRed, FoodGreen, FoodBlue,
  Motility,      ///< hundredths
  Lifespan,      ///< thirds of a day of life (op 13 adds 3 v)
  MateSeekAge, FoodCapacity, CloneAge, MateAge,
  BodyLength,
  CloneBlock,    ///< 0, or 64 once a gene blocks cloning
  FeelerAngles,  ///< both feelers' turns, eighths
  BodySize,      ///< 8 per gene that grows it
  kExpressedTraits
};

using ExpressedTraits = std::array<int64_t, kExpressedTraits>;

/// The traits `genome` expresses read once through (jumps taken, waits ignored).
ExpressedTraits expressedTraits(const std::u16string& genome);
/// How far apart two organisms' expressed traits are: the sum of the traits' differences.
int64_t traitDistance(const ExpressedTraits& a, const ExpressedTraits& b);
