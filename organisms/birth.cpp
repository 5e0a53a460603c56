/*
 * Turns a cell that holds a genome into a listed organism: the record is wiped except for the
 * genome, given starting traits, developed by gene expressions, then clamped, coloured and added
 * to the live list. The order matters, because the target point and drawing colour are worked out
 * from traits the genes have just changed. Rebirth runs the same path and then puts back the
 * values it saved beforehand.
 */
#include "organisms/birth.h"

#include "core/live_list_operations.h"
#include "core/world.h"
#include "organisms/genome.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {
constexpr double kPi = 3.14159265358979;
constexpr int kBirthExpressions = 5;
constexpr float kLargestBody = 33;  ///< cells

void setStartingValues(LifeCell& c, float heading) {
  c.alive = 1;
  c.colourRed = c.mateColourRed = c.foodColourRed = 77;
  c.colourGreen = c.mateColourGreen = c.foodColourGreen = 99;
  c.colourBlue = c.mateColourBlue = c.foodColourBlue = 82;
  c.vitality = 1;
  c.lifespan = 23;
  c.heading = heading;
  c.genePos = 0;
}

// The sum is made in 32 bits and then narrowed, so it wraps: 32767 + 32 becomes -32737.
int16_t plus16(int16_t channel, int amount) { return int16_t(int32_t(channel) + amount); }

/// Brightens the colour by the shape of its triple: the channels above the smallest gain.
void brighten(int16_t& r, int16_t& g, int16_t& b) {
  if (r == g && g == b) {
    r = plus16(r, 32); g = plus16(g, 32); b = plus16(b, 32);
  } else if (r < g && r < b) {
    g = plus16(g, 48); b = plus16(b, 48);
  } else if (g < r && g < b) {
    r = plus16(r, 48); b = plus16(b, 48);
  } else if (b < r && b < g) {
    r = plus16(r, 48); g = plus16(g, 48);
  } else {
    // Two channels tie for the smallest here, so just one stands above them: 10, 10, 50 becomes
    // 10, 10, 114.
    int16_t& largest = (r >= g && r >= b) ? r : (g >= b ? g : b);
    largest = plus16(largest, 64);
  }
}

void invertIfChecked(const Simulation& sim, Rule rule, int16_t& channel) {
  // The absolute value folds channels above 255 back into range: 300 gives 45, not -45.
  if (ruleChecked(sim, rule)) channel = int16_t(std::abs(int32_t(int16_t(255 - int32_t(channel)))));
}

int32_t byteOf(int16_t channel) { return std::clamp<int32_t>(channel, 0, 255); }
}  // namespace

void initNewborn(Simulation& sim, float x, float y) {
  noteBirth(sim, x, y);
  LifeCell& c = cellAt(sim, x, y);
  std::u16string genome = std::move(c.genome);
  c = LifeCell{};
  c.genome = std::move(genome);

  const float heading = float(double(draw(sim)) * 2 * kPi);
  setStartingValues(c, heading);

  // Expression takes its coordinates by reference, so each pass gets its own copies. A pause gene
  // ends development early, since age does not advance between passes.
  for (int i = 0; i < kBirthExpressions; ++i) {
    float ex = x, ey = y;
    expressGene(sim, ex, ey);
  }
  if (c.bodySize < 0.1f) c.bodySize = 1;
  c.targetX = float(std::cos(double(heading)) * c.bodySize + x);
  c.targetY = float(std::sin(double(heading)) * c.bodySize + y);
  if (c.lifespan < 1) c.lifespan = 1;
  // The target point above was placed with the unclamped size.
  if (c.bodySize > kLargestBody) c.bodySize = kLargestBody;
  c.displayColour = computeDisplayColour(sim, x, y);
  addToLiveList(sim, x, y);
}

void rebirthOrganism(Simulation& sim, float x, float y) {
  // A copy, not a reference, since birth resets this very cell.
  const LifeCell before = cellAt(sim, x, y);
  initNewborn(sim, x, y);
  LifeCell& c = cellAt(sim, x, y);
  c.food = before.food;
  c.nutrientRed = before.nutrientRed;
  c.nutrientGreen = before.nutrientGreen;
  c.nutrientBlue = before.nutrientBlue;
  c.heading = before.heading;
}

int32_t computeDisplayColour(Simulation& sim, float x, float y) {
  const LifeCell& c = cellAt(sim, x, y);
  int16_t r = c.colourRed, g = c.colourGreen, b = c.colourBlue;
  brighten(r, g, b);
  invertIfChecked(sim, Rule::InvertRed, r);
  invertIfChecked(sim, Rule::InvertGreen, g);
  invertIfChecked(sim, Rule::InvertBlue, b);
  // Clamping to bytes keeps one channel from spilling into the next. The starting 77, 99, 82
  // brightens to 77, 147, 130 and, uninverted, packs to 8557389.
  return byteOf(r) + 256 * byteOf(g) + 65536 * byteOf(b);
}
