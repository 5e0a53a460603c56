#pragma once
// The window's colour scheme, chosen by the three invert switches.

#include <QRgb>

struct PaletteColours {
  QRgb background;
  QRgb text;
};

/// Background (r, g, b) with 255 for an inverted channel, else 0; text (255 - r, |192 - g|, |192 - b|).
PaletteColours paletteColours(bool invertRed, bool invertGreen, bool invertBlue);
