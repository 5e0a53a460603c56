/*
 * Converts packed sRGB colours to CIELAB and back, and uses both directions to find a colour that
 * stands apart from a given set. The search moves outward from the wanted colour in CIELAB, packs
 * each candidate to bytes and measures the packed result against the taken colours. No state is
 * kept between calls.
 */
#include "core/species_colour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {
double linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int gammaByte(double linearValue) {
  const double c = linearValue <= 0.0031308 ? 12.92 * linearValue : 1.055 * std::pow(linearValue, 1 / 2.4) - 0.055;
  return int(std::lrint(std::clamp(c, 0.0, 1.0) * 255));
}

constexpr double kWhiteX = 0.95047, kWhiteZ = 1.08883;  // D65, Y = 1
constexpr double kEpsilon = 216.0 / 24389, kKappa = 24389.0 / 27;

// The two branches meet at kEpsilon: the cube root gives 6/29 there, and the straight part gives
// (8 + 16) / 116, the same.
double labF(double t) { return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16) / 116; }
double labFInverse(double f) { return f * f * f > kEpsilon ? f * f * f : (116 * f - 16) / kKappa; }

/// The packed colour of a CIELAB one, and whether it lies inside what the screen shows.
int32_t packedOf(const LabColour& lab, bool& inGamut) {
  const double fy = (lab.l + 16) / 116, fx = fy + lab.a / 500, fz = fy - lab.b / 200;
  const double x = kWhiteX * labFInverse(fx), y = labFInverse(fy), z = kWhiteZ * labFInverse(fz);
  const std::array<double, 3> rgb = {3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
                                     -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
                                     0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
  // The small tolerance admits colours on the edge of the range whose channels land just outside
  // 0..1 through rounding; gammaByte clamps them.
  inGamut = std::ranges::all_of(rgb, [](double c) { return c >= -0.001 && c <= 1.001; });
  return gammaByte(rgb[0]) + 256 * gammaByte(rgb[1]) + 65536 * gammaByte(rgb[2]);
}

/// Colours darker than this are hard to see on the view's black background.
constexpr double kDarkestLightness = 30;

/// Steps away from the wanted colour, tried nearest first: every direction of a cube's corners,
/// edges and faces, at radii growing by half the least difference.
constexpr int kRadii = 24;
// 12 / 2 = 6 per step, so 24 steps reach a distance of 144 from the wanted colour.
constexpr double kRadiusStep = kLeastSpeciesColourDifference / 2;
}  // namespace

LabColour labOf(int32_t packed) {
  const double r = linear(packed & 0xFF), g = linear(packed >> 8 & 0xFF), b = linear(packed >> 16 & 0xFF);
  const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
  const double fx = labF(x / kWhiteX), fy = labF(y), fz = labF(z / kWhiteZ);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double colourDifference(const LabColour& a, const LabColour& b) {
  return std::hypot(a.l - b.l, a.a - b.a, a.b - b.b);
}

int32_t distinctColour(int32_t wanted, const std::vector<LabColour>& taken) {
  const LabColour centre = labOf(wanted);
  auto nearestTaken = [&](const LabColour& lab) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const LabColour& t : taken) nearest = std::min(nearest, colourDifference(lab, t));
    return nearest;
  };
  int32_t best = wanted;
  double bestNearest = -1;
  for (int step = 0; step <= kRadii; ++step) {
    const double radius = step * kRadiusStep;
    for (int dl = -1; dl <= 1; ++dl)
      for (int da = -1; da <= 1; ++da)
        for (int db = -1; db <= 1; ++db) {
          // At radius 0 only the centre is tried, and at larger radii the centre is skipped.
          if ((step == 0) != (dl == 0 && da == 0 && db == 0)) continue;
          // Dividing by the length puts corners, edges and faces at the same distance: at radius 6
          // a corner moves each axis by 6 / √3, about 3.46.
          const double norm = step == 0 ? 1 : std::sqrt(double(dl * dl + da * da + db * db));
          bool inGamut = true;
          const int32_t packed = packedOf(
              {centre.l + radius * dl / norm, centre.a + radius * da / norm, centre.b + radius * db / norm}, inGamut);
          // Measured again from the rounded bytes, so the difference checked is that of the colour
          // returned.
          const LabColour lab = labOf(packed);
          if (!inGamut || lab.l < kDarkestLightness) continue;
          const double nearest = nearestTaken(lab);
          if (nearest >= kLeastSpeciesColourDifference) return packed;
          // The strict comparison keeps the earlier candidate on a tie, which is no farther from
          // the wanted colour. Starting from -1 lets even a candidate equal to a taken colour
          // count; if every candidate is rejected, `wanted` is returned unchanged.
          if (nearest > bestNearest) best = packed, bestNearest = nearest;
        }
  }
  return best;
}
