#pragma once
// The one palette of every GIF movie: the 216 colours with each channel one of 0, 51, 102, 153,
// 204 or 255. Frames come one at a time, so a palette fixed in advance keeps a colour the same in
// every frame; the view's eight backgrounds and the caption's white and black are in it exactly,
// and an organism's colour becomes the nearest of it, without dithering, so strokes stay flat.

#include "render/rgb.h"

#include <array>
#include <cstddef>
#include <cstdint>

/// The 256 palette entries as GIF frames take them, 0xAARRGGBB; those past the 216 are black.
const std::array<uint32_t, 256>& gifPalette();

/// The palette index of the nearest colour to each of `count` pixels.
void toGifPaletteIndices(const Rgb* pixels, std::size_t count, uint8_t* indices);
