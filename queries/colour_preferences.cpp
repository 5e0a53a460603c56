/*
 * Judges cells by colour for mating, feeding and kinship. Two plain comparisons do the work: a
 * distance across all three channels, used for mates and kin, and a looser match on a single
 * channel, used for food. The cell tests fetch colours from the world and pass them on; the
 * suitability tests also require a living candidate, and mates must be alike in size and length.
 */
#include "queries/colour_preferences.h"

#include "core/world.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr int16_t kMateDistance = 9;     ///< mate and kin colours lie closer than this
constexpr int32_t kNearChannel = 3;      ///< a food channel differs by less than this
constexpr double kMateSizeSpread = 2;    ///< largest body size difference of mates, cells
constexpr int32_t kMateLengthSpread = 3; ///< largest body length difference of mates
}  // namespace

// Compares the straight-line distance strictly. With limit 9, differences of 5, 5 and 5 give about
// 8.66 and pass, while 9, 0 and 0 give exactly 9 and fail.
bool colourDistanceBelow(int16_t r1, int16_t g1, int16_t b1, int16_t r2, int16_t g2, int16_t b2, int16_t limit) {
  // 64 bits: channels may wrap anywhere in 16 bits, and three squared differences of up to
  // 65535 overflow 32 bits; below that the sum is the same.
  const int64_t dr = int64_t(r1) - r2, dg = int64_t(g1) - g2, db = int64_t(b1) - b2;
  const int64_t sum = dr * dr + dg * dg + db * db;
  return double(limit) > std::sqrt(double(sum));
}

// One close channel is enough: reds of 200 and 202 match whatever green and blue are, but a
// difference of 3 does not count.
bool anyChannelNear(int16_t r1, int16_t g1, int16_t b1, int16_t r2, int16_t g2, int16_t b2) {
  const bool red = std::abs(int32_t(r1) - r2) < kNearChannel;
  const bool green = std::abs(int32_t(g1) - g2) < kNearChannel;
  const bool blue = std::abs(int32_t(b1) - b2) < kNearChannel;
  return red || green || blue;
}

// Uses the mate colour the searcher prefers, not its own body colour, so one may suit the other
// without the reverse.
bool isMateColour(Simulation& sim, float x, float y, int16_t r, int16_t g, int16_t b) {
  const LifeCell& searcher = cellAt(sim, x, y);
  return colourDistanceBelow(searcher.mateColourRed, searcher.mateColourGreen, searcher.mateColourBlue, r, g, b,
                             kMateDistance);
}

bool isFoodColour(Simulation& sim, float x, float y, int16_t r, int16_t g, int16_t b) {
  const LifeCell& searcher = cellAt(sim, x, y);
  return anyChannelNear(searcher.foodColourRed, searcher.foodColourGreen, searcher.foodColourBlue, r, g, b);
}

// Compares both body colours, so the order of the cells does not matter; neither is checked for
// life.
bool isKin(Simulation& sim, float x1, float y1, float x2, float y2) {
  const LifeCell& first = cellAt(sim, x1, y1);
  const LifeCell& second = cellAt(sim, x2, y2);
  return colourDistanceBelow(first.colourRed, first.colourGreen, first.colourBlue, second.colourRed,
                             second.colourGreen, second.colourBlue, kMateDistance);
}

bool isSuitableFood(Simulation& sim, float x, float y, float cx, float cy) {
  const LifeCell& candidate = cellAt(sim, cx, cy);
  if (!candidate.isAlive()) return false;
  return isFoodColour(sim, x, y, candidate.colourRed, candidate.colourGreen, candidate.colourBlue);
}

bool isSuitableMate(Simulation& sim, float x, float y, float cx, float cy) {
  const LifeCell& searcher = cellAt(sim, x, y);
  const LifeCell& candidate = cellAt(sim, cx, cy);
  if (!candidate.isAlive()) return false;
  if (!isMateColour(sim, x, y, candidate.colourRed, candidate.colourGreen, candidate.colourBlue)) return false;
  // Both spreads are inclusive: sizes exactly 2 apart and lengths exactly 3 apart still pass.
  if (std::fabs(double(searcher.bodySize) - double(candidate.bodySize)) > kMateSizeSpread) return false;
  const int16_t lengthDifference = int16_t(int32_t(searcher.bodyLength) - candidate.bodyLength);
  if (std::abs(int32_t(lengthDifference)) > kMateLengthSpread) return false;
  return true;
}
