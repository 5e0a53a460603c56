/*
 * Derives both colours per channel: inverting only red gives background (255, 0, 0), text (0, 192,
 * 192).
 */
#include "ui/palette.h"

#include <cstdlib>

PaletteColours paletteColours(bool invertRed, bool invertGreen, bool invertBlue) {
  const int r = invertRed ? 255 : 0, g = invertGreen ? 255 : 0, b = invertBlue ? 255 : 0;
  return {qRgb(r, g, b), qRgb(255 - r, std::abs(192 - g), std::abs(192 - b))};
}
