#include "organisms/genome.h"

#include "core/world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
/// A 16-bit sum with two's complement wrap, then its absolute value (|-32768| stays -32768).
int16_t wrappedAbsoluteSum(int16_t field, int32_t delta) {
  const int16_t sum = int16_t(int32_t(field) + delta);
  return int16_t(std::abs(int32_t(sum)));
}

int32_t wrappedAdd(int32_t field, int64_t delta) { return int32_t(uint32_t(int64_t(field) + delta)); }

float floatSum(float field, double delta) { return float(double(field) + delta); }

/// The colour channel that an operation code changes.
int16_t* colourOf(LifeCell& c, int op) {
  switch (op) {
    case 1: case 23: case 33: return &c.colourRed;
    case 2: case 24: case 34: return &c.mateColourRed;
    case 3: case 25: case 35: return &c.colourGreen;
    case 4: case 26: case 36: return &c.mateColourGreen;
    case 5: case 27: case 37: return &c.colourBlue;
    case 6: case 28: case 38: return &c.mateColourBlue;
    case 7: case 29: case 39: return &c.foodColourRed;
    case 8: case 30: case 40: return &c.foodColourGreen;
    case 9: case 31: case 41: return &c.foodColourBlue;
    default: return nullptr;
  }
}

/// Op 17: the larger of v + bodyLength / 2 (exact) and the 16-bit bodyLength + 1, to the nearest.
int16_t grownBodyLength(int16_t bodyLength, int v) {
  const double half = v + bodyLength / 2.0;
  const double longer = int16_t(int32_t(bodyLength) + 1);
  return nearestInt16(std::max(half, longer));
}

/// Executes one gene; true when it changed what the organism's sketch shows (motility, body size).
bool executeGene(LifeCell& c, int op, int v) {
  const int s = 2 * v - 16;
  if (op >= 1 && op <= 9) { int16_t* ch = colourOf(c, op); *ch = wrappedAbsoluteSum(*ch, v); return false; }
  if (op >= 23 && op <= 31) { int16_t* ch = colourOf(c, op); *ch = wrappedAbsoluteSum(*ch, s); return false; }
  if (op >= 33 && op <= 41) { int16_t* ch = colourOf(c, op); *ch = wrappedAbsoluteSum(*ch, -v); return false; }
  switch (op) {
    case 10: c.motility = floatSum(c.motility, v * 0.01); return true;
    case 11: c.mateSeekAge = wrappedAdd(c.mateSeekAge, v); break;
    case 12: c.foodCapacity += v; break;
    case 13: c.lifespan = wrappedAdd(c.lifespan, 3 * v); break;
    case 14:
      c.lifespan = wrappedAdd(c.lifespan, v);
      c.motility = floatSum(c.motility, std::log(double(v) + 1));
      return true;
    case 15: c.cloneAge = wrappedAdd(c.cloneAge, v); break;
    case 16: c.mateAge = wrappedAdd(c.mateAge, v); break;
    case 17: c.bodyLength = grownBodyLength(c.bodyLength, v); break;
    case 18: c.cloneBlock = 1; break;
    case 19: c.genePos = wrappedAdd(c.genePos, v); break;
    case 20: c.geneWait = wrappedAdd(c.age, int64_t(v) + 2); break;
    case 21: c.feelerAngle1 = floatSum(c.feelerAngle1, v / 8.0 - 1); break;
    case 22: c.feelerAngle2 = floatSum(c.feelerAngle2, v / 8.0 - 1); break;
    case 32: c.bodySize = floatSum(c.bodySize, 1); return true;
    default: break;  // 0 and 42..127 do nothing
  }
  return false;
}
}  // namespace

int16_t readCodon(Simulation& sim, float x, float y) {
  LifeCell& c = cellAt(sim, x, y);
  if (c.genePos < 1) c.genePos = 1;
  if (int64_t(c.genePos) > int64_t(c.genome.size())) return 0;
  const char16_t unit = c.genome[std::size_t(c.genePos) - 1];
  c.genePos = c.genePos + 1;
  return int16_t(codonUnitValue(unit));
}

void expressGene(Simulation& sim, float& x, float& y) {
  LifeCell& c = cellAt(sim, x, y);
  if (c.age < c.geneWait) return;
  if (int64_t(c.genePos) > int64_t(c.genome.size()) - 2) return;
  const int op = readCodon(sim, x, y);
  const int v = readCodon(sim, x, y);
  // Motility and body size change what the view draws and counts; the other genes leave the
  // sketch as it is.
  if (executeGene(c, op, v)) refreshSketch(sim, x, y);
}
