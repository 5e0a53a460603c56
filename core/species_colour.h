#pragma once
// Species colours a person can tell apart: distances between colours as the eye sees them
// (CIELAB, ΔE 1976), and the choice of a colour near a species' own look that stays far enough
// from the colours of the species living beside it.

#include <cstdint>
#include <vector>

/// A colour in CIELAB (D65 white).
struct LabColour {
  double l = 0, a = 0, b = 0;
};

/// A packed colour (red + 256 green + 65536 blue, each 0..255, as sRGB) in CIELAB.
LabColour labOf(int32_t packed);
/// ΔE 1976: the distance between two colours in CIELAB; about 2.3 is the least the eye notices.
double colourDifference(const LabColour& a, const LabColour& b);

/// The least ΔE kept between a new species' colour and each living species' colour: two colours
/// this far apart are told apart at a glance.
inline constexpr double kLeastSpeciesColourDifference = 12;

/// The colour nearest `wanted` (packed) at least kLeastSpeciesColourDifference from every colour
/// in `taken`, and not too dark to see on the view's black; when none is, the one farthest from
/// its nearest taken colour. Depends on nothing else, so the same inputs give the same colour.
int32_t distinctColour(int32_t wanted, const std::vector<LabColour>& taken);
