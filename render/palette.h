#pragma once
// The window's colour scheme, chosen by the three invert switches.

#include "render/rgb.h"

struct Simulation;

struct PaletteColours {
  Rgb background;
  Rgb text;
};

/// Background (r, g, b) with 255 for an inverted channel, else 0; text (255 - r, |192 - g|, |192 - b|).
PaletteColours paletteColours(bool invertRed, bool invertGreen, bool invertBlue);
/// The colours of the simulation's invert switches.
PaletteColours paletteColours(const Simulation& sim);
