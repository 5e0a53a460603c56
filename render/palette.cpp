/*
 * Derives both window colours from the three invert switches, read from the rules or passed in
 * directly.
 */
#include "render/palette.h"

#include "core/rules.h"
#include "core/world.h"

#include <cstdlib>

PaletteColours paletteColours(bool invertRed, bool invertGreen, bool invertBlue) {
  const int r = invertRed ? 255 : 0, g = invertGreen ? 255 : 0, b = invertBlue ? 255 : 0;
  // Inverted green gives |192 - 255| = 63; without abs, -63 would be masked to 193.
  return {opaqueRgb(r, g, b), opaqueRgb(255 - r, std::abs(192 - g), std::abs(192 - b))};
}

PaletteColours paletteColours(const Simulation& sim) {
  return paletteColours(ruleChecked(sim, Rule::InvertRed), ruleChecked(sim, Rule::InvertGreen),
                        ruleChecked(sim, Rule::InvertBlue));
}
