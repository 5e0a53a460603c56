#include "core/expressed_traits.h"

#include "core/codon.h"

#include <cmath>
#include <cstdlib>

namespace {
/// The colour channel an operation changes and by how much (ops 1-9 add v, 23-31 add 2 v - 16,
/// 33-41 take v away); -1 for another operation.
int colourChannel(int op, int v, int& delta) {
  if (op >= 1 && op <= 9) return delta = v, op - 1;
  if (op >= 23 && op <= 31) return delta = 2 * v - 16, op - 23;
  if (op >= 33 && op <= 41) return delta = -v, op - 33;
  return -1;
}

/// The channel's place among the traits: ops run red, mate red, green, mate green, blue, mate
/// blue, then food red, green, blue.
constexpr ExpressedTrait kChannelTrait[9] = {OwnRed, MateRed, OwnGreen, MateGreen, OwnBlue, MateBlue,
                                             FoodRed, FoodGreen, FoodBlue};

/// A 16-bit channel after a gene: the wrapped sum, reflected at zero, as expression keeps it.
int64_t shiftedChannel(int64_t channel, int delta) { return std::abs(int32_t(int16_t(int32_t(channel) + delta))); }

void express(ExpressedTraits& t, int op, int v) {
  int delta = 0;
  if (const int channel = colourChannel(op, v, delta); channel >= 0) {
    int64_t& value = t[kChannelTrait[channel]];
    value = shiftedChannel(value, delta);
    return;
  }
  switch (op) {
    case 10: t[Motility] += v; break;
    case 11: t[MateSeekAge] += v; break;
    case 12: t[FoodCapacity] += v; break;
    case 13: t[Lifespan] += v; break;
    case 14: t[Lifespan] += v / 3, t[Motility] += std::lrint(100 * std::log(double(v) + 1)); break;
    case 15: t[CloneAge] += v; break;
    case 16: t[MateAge] += v; break;
    case 17: t[BodyLength] = std::max<int64_t>(v + t[BodyLength] / 2, t[BodyLength] + 1); break;
    case 18: t[CloneBlock] = 64; break;
    case 21: case 22: t[FeelerAngles] += v - 8; break;
    case 32: t[BodySize] += 8; break;
    default: break;  // the read position, waits, and the codes that do nothing
  }
}
}  // namespace

ExpressedTraits expressedTraits(const std::u16string& genome) {
  ExpressedTraits t{};
  t[OwnRed] = t[MateRed] = t[FoodRed] = 77;  // birth's starting colours
  t[OwnGreen] = t[MateGreen] = t[FoodGreen] = 99;
  t[OwnBlue] = t[MateBlue] = t[FoodBlue] = 82;
  // Read as expression reads: a gene at 0-based code unit `at`, op 19 jumping v codons further.
  for (std::size_t at = 0; at + 1 < genome.size();) {
    const int op = codonUnitValue(genome[at]), v = codonUnitValue(genome[at + 1]);
    at += 2;
    if (op == 19) at += std::size_t(v);
    else express(t, op, v);
  }
  return t;
}

int64_t traitDistance(const ExpressedTraits& a, const ExpressedTraits& b) {
  int64_t sum = 0;
  for (int k = 0; k < kExpressedTraits; ++k) sum += std::abs(a[k] - b[k]);
  return sum;
}
