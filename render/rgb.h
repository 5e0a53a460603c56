#pragma once
// Pixels of the view's picture: 32 bits, 0xAARRGGBB, as Qt's 32-bit images hold them, so that the
// window's image and an off-screen picture take the same words.

#include <cstdint>

using Rgb = uint32_t;

/// An opaque pixel of these channels, each 0 to 255.
constexpr Rgb opaqueRgb(int red, int green, int blue) {
  return 0xFF000000u | (Rgb(red & 0xFF) << 16) | (Rgb(green & 0xFF) << 8) | Rgb(blue & 0xFF);
}
